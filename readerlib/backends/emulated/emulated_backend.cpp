// The emulated reader: a card described by the reader's file (reader_file.h),
// read afresh at every command so that portelia-card can put a card on the
// reader or take it off at any moment.
#include <cstring>
#include <utility>

#include "readerlib/backends/emulated/emulated_backend.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "readerlib/felica/card_refusal.h"
#include "readerlib/felica/system_code.h"

namespace {

class emulated_backend final : public reader_backend {
 public:
  emulated_backend() : path_(emulated_reader_path()) {}

  // The file is read once for the opening and the poll that follows it (a
  // poll tick does both at once); every later command reads it again.
  bool open_reader() override {
    seen_at_opening_ = look_at_emulated_reader(path_, &open_);
    return open_;
  }

  void close_reader() override {
    open_ = false;
    seen_at_opening_.reset();
  }

  std::optional<polled_card> poll(uint16_t system_code, uint8_t /*time_slot*/) override {
    std::optional<emulated_reader> state =
        seen_at_opening_ ? std::exchange(seen_at_opening_, std::nullopt) : load();
    if (!state || !state->card) return std::nullopt;
    const emulated_card& card = *state->card;
    if (system_code == 0xFFFF) {
      selected_system_ = card.systems.empty() ? std::nullopt
                                              : std::optional<uint16_t>(card.systems.front().code);
      return polled_card{card.idm, card.pmm};
    }
    for (const emulated_system& system : card.systems) {
      if (system_code_matches(system_code, system.code)) {
        selected_system_ = system.code;
        return polled_card{card.idm, card.pmm};
      }
    }
    return std::nullopt;
  }

  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& idm) override {
    std::optional<emulated_reader> state = load();
    emulated_card* card = addressed_card(state, idm);
    if (!card) return std::nullopt;
    std::vector<uint16_t> codes;
    for (const emulated_system& system : card->systems) codes.push_back(system.code);
    return codes;
  }

  std::optional<card_directory> search_services(const card_identifier& idm) override {
    std::optional<emulated_reader> state = load();
    emulated_card* card = addressed_card(state, idm);
    if (!card) return std::nullopt;
    emulated_system* system = selected_system(*card);
    return system ? directory_of(*system) : card_directory{};
  }

  std::optional<block_status> read_blocks(const block_request& request, uint8_t* data) override {
    std::optional<emulated_reader> state = load();
    emulated_card* card = addressed_card(state, request.idm);
    if (!card) return std::nullopt;
    std::vector<block_bytes*> blocks;
    block_status status = resolve(*card, request, false, blocks);
    if (status.status_flag_1 != 0) return status;
    for (size_t i = 0; i < blocks.size(); ++i) std::memcpy(data + 16 * i, blocks[i]->data(), 16);
    return status;
  }

  std::optional<block_status> write_blocks(const block_request& request,
                                           const uint8_t* data) override {
    std::optional<emulated_reader> state = load();
    emulated_card* card = addressed_card(state, request.idm);
    if (!card) return std::nullopt;
    std::vector<block_bytes*> blocks;
    block_status status = resolve(*card, request, true, blocks);
    if (status.status_flag_1 != 0) return status;
    for (size_t i = 0; i < blocks.size(); ++i) std::memcpy(blocks[i]->data(), data + 16 * i, 16);
    // A write that can not be kept did not take place.
    if (!save_emulated_reader(path_, *state, nullptr)) return std::nullopt;
    return status;
  }

 private:
  // The reader's state, when a reader is open and still attached.
  std::optional<emulated_reader> load() {
    seen_at_opening_.reset();
    if (!open_) return std::nullopt;
    return load_emulated_reader(path_, nullptr);
  }

  // The card on the reader when it is the one addressed by `idm`.
  static emulated_card* addressed_card(std::optional<emulated_reader>& state,
                                       const card_identifier& idm) {
    if (!state || !state->card || state->card->idm != idm) return nullptr;
    return &*state->card;
  }

  // The system the last poll selected; the first one when none did.
  emulated_system* selected_system(emulated_card& card) const {
    for (emulated_system& system : card.systems)
      if (selected_system_ && system.code == *selected_system_) return &system;
    return card.systems.empty() ? nullptr : &card.systems.front();
  }

  // Finds the blocks a request names, or says why the card refuses it
  // (felica/card_refusal.h).
  block_status resolve(emulated_card& card, const block_request& request, bool writing,
                       std::vector<block_bytes*>& blocks) const {
    emulated_system* system = selected_system(card);
    const std::vector<card_service> services =
        system ? card_services_of(*system) : std::vector<card_service>{};
    const block_status status = card_refusal(request, writing, services);
    if (status.status_flag_1 != 0) return status;
    for (const block_element& element : request.blocks) {
      const uint16_t code = request.service_codes[element.service_index];
      blocks.push_back(&find_service(*system, code)->blocks[element.block]);
    }
    return status;
  }

  std::string path_;
  bool open_ = false;
  std::optional<emulated_reader> seen_at_opening_;  // still to be used by a poll
  std::optional<uint16_t> selected_system_;
};

}  // namespace

std::unique_ptr<reader_backend> make_emulated_backend() {
  return std::make_unique<emulated_backend>();
}
