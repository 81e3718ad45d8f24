// Trying backends in order until one opens its reader.
#include "readerlib/core/first_open_backend.h"

#include <utility>

#include "readerlib/core/backend_module.h"
#include "readerlib/core/built_in_backend.h"

namespace {

class first_open_backend final : public reader_backend {
 public:
  explicit first_open_backend(std::vector<std::string> names) : names_(std::move(names)) {}

  bool open_reader() override {
    close_reader();
    for (const std::string& name : names_) {
      std::unique_ptr<reader_backend> candidate = make_named_backend(name);
      if (candidate && candidate->open_reader()) {
        chosen_ = std::move(candidate);
        return true;
      }
    }
    return false;
  }

  void close_reader() override {
    if (chosen_) chosen_->close_reader();
    chosen_.reset();
  }

  std::optional<polled_card> poll(uint16_t system_code, uint8_t time_slot) override {
    if (!chosen_) return std::nullopt;
    return chosen_->poll(system_code, time_slot);
  }
  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& idm) override {
    if (!chosen_) return std::nullopt;
    return chosen_->request_system_codes(idm);
  }
  std::optional<card_directory> search_services(const card_identifier& idm) override {
    if (!chosen_) return std::nullopt;
    return chosen_->search_services(idm);
  }
  std::optional<block_status> read_blocks(const block_request& request, uint8_t* data) override {
    if (!chosen_) return std::nullopt;
    return chosen_->read_blocks(request, data);
  }
  std::optional<block_status> write_blocks(const block_request& request,
                                           const uint8_t* data) override {
    if (!chosen_) return std::nullopt;
    return chosen_->write_blocks(request, data);
  }

 private:
  std::vector<std::string> names_;
  std::unique_ptr<reader_backend> chosen_;
};

}  // namespace

std::unique_ptr<reader_backend> make_named_backend(const std::string& name) {
  if (name == "emulated") return make_emulated_backend();
  return load_backend_module(name);
}

std::unique_ptr<reader_backend> make_first_open_backend(std::vector<std::string> names) {
  return std::make_unique<first_open_backend>(std::move(names));
}
