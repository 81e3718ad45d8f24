// The RC-S380 as a reader_backend: one opened device per opening, FeliCa
// sensed at 212 then 424 kbit/s at each poll, the RF switched off and the
// device released at every close.
#include "readerlib/backends/rcs380/rcs380_backend.h"

#include "readerlib/felica/felica_command.h"
#include "readerlib/backends/rcs380/rcs380_chip.h"
#include "readerlib/backends/rcs380/rcs380_debug.h"

namespace {

// How long the card may take to answer, in tenths of a millisecond:
// Polling 11 ms and a little more for each further time slot; other
// commands 10 ms and 3 ms for each block.
uint16_t polling_wait(uint8_t time_slot) { return static_cast<uint16_t>(110 + 13 * time_slot); }
uint16_t command_wait(size_t blocks) { return static_cast<uint16_t>(100 + 30 * blocks); }

class rcs380_backend final : public reader_backend {
 public:
  explicit rcs380_backend(usb_opener open_device) : open_device_(std::move(open_device)) {}
  ~rcs380_backend() override { close_reader(); }

  bool open_reader() override {
    close_reader();
    usb_ = logged_transfers(open_device_());
    if (!usb_) return false;
    link_ = std::make_unique<rcs380_link>(*usb_);
    link_->set_budget(rcs380_open_budget_ms);
    if (!open_chip(*link_)) {
      rcs380_debug("the chip did not open");
      close_reader();
      return false;
    }
    return true;
  }

  void close_reader() override {
    if (link_) {
      link_->set_budget(rcs380_close_budget_ms);
      close_chip(*link_);
    }
    link_.reset();
    usb_.reset();
  }

  std::optional<polled_card> poll(uint16_t system_code, uint8_t time_slot) override {
    if (!link_) return std::nullopt;
    link_->set_budget(rcs380_poll_budget_ms);
    const std::vector<uint8_t> command = polling_command(system_code, time_slot);
    for (felica_speed speed : {felica_speed::kbit212, felica_speed::kbit424}) {
      if (!link_->present() || !set_felica_rf(*link_, speed)) return std::nullopt;
      std::optional<std::vector<uint8_t>> answer =
          exchange_with_card(*link_, command, polling_wait(time_slot));
      // Anything but a card's answer is no card at this speed.
      std::optional<polling_reply> reply = answer ? polling_answer(*answer) : std::nullopt;
      if (reply) return reply->card;
    }
    return std::nullopt;
  }

  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& idm) override {
    std::optional<std::vector<uint8_t>> answer =
        card_exchange(request_system_code_command(idm), command_wait(0));
    if (!answer) return std::nullopt;
    return request_system_code_answer(*answer, idm);
  }

  std::optional<card_directory> search_services(const card_identifier& idm) override {
    return search_directory(idm, rcs380_search_limit, [&](const std::vector<uint8_t>& command) {
      return card_exchange(command, command_wait(0));
    });
  }

  std::optional<block_status> read_blocks(const block_request& request, uint8_t* data) override {
    std::optional<std::vector<uint8_t>> command = read_command(request);
    if (!command) return std::nullopt;
    std::optional<std::vector<uint8_t>> answer =
        card_exchange(*command, command_wait(request.blocks.size()));
    if (!answer) return std::nullopt;
    return read_answer(*answer, request, data);
  }

  std::optional<block_status> write_blocks(const block_request& request,
                                           const uint8_t* data) override {
    std::optional<std::vector<uint8_t>> command = write_command(request, data);
    if (!command) return std::nullopt;
    std::optional<std::vector<uint8_t>> answer =
        card_exchange(*command, command_wait(request.blocks.size()));
    if (!answer) return std::nullopt;
    return write_answer(*answer, request);
  }

 private:
  // One FeliCa command to the card polled last, within its own budget.
  std::optional<std::vector<uint8_t>> card_exchange(const std::vector<uint8_t>& command,
                                                    uint16_t card_wait) {
    if (!link_ || !link_->present()) return std::nullopt;
    link_->set_budget(rcs380_command_budget_ms);
    return exchange_with_card(*link_, command, card_wait);
  }

  usb_opener open_device_;
  std::unique_ptr<usb_transfer> usb_;
  std::unique_ptr<rcs380_link> link_;  // over usb_
};

}  // namespace

std::unique_ptr<reader_backend> make_rcs380_backend(usb_opener open_device) {
  return std::make_unique<rcs380_backend>(std::move(open_device));
}
