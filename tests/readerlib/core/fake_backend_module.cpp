// A backend module for the tests of the library's choice of backend. Built
// twice: FAKE_READER_OPENS 1 makes a reader that opens with the card
// FAKE_CARD_BYTE repeated on it, 0 one whose reader never opens.
#include <new>

#include "readerlib/core/backend_module.h"

namespace {

class fake_backend final : public reader_backend {
 public:
  bool open_reader() override {
    open_ = FAKE_READER_OPENS != 0;
    return open_;
  }
  void close_reader() override { open_ = false; }
  std::optional<polled_card> poll(uint16_t, uint8_t) override {
    if (!open_) return std::nullopt;
    polled_card card{};
    card.idm.fill(FAKE_CARD_BYTE);
    return card;
  }
  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier&) override {
    return std::nullopt;
  }
  std::optional<card_directory> search_services(const card_identifier&) override {
    return std::nullopt;
  }
  std::optional<block_status> read_blocks(const block_request&, uint8_t*) override {
    return std::nullopt;
  }
  std::optional<block_status> write_blocks(const block_request&, const uint8_t*) override {
    return std::nullopt;
  }

 private:
  bool open_ = false;
};

}  // namespace

PORTELIA_BACKEND_MODULE_EXPORT reader_backend* portelia_reader_backend() {
  return new (std::nothrow) fake_backend();
}
