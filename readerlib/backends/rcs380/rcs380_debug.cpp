// Logging the RC-S380's frames on stderr.
#include "readerlib/backends/rcs380/rcs380_debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* result_name(usb_result result) {
  switch (result) {
    case usb_result::done: return "done";
    case usb_result::timed_out: return "time-out";
    case usb_result::gone: return "device gone";
    case usb_result::failed: return "failed";
  }
  return "?";
}

// Forwards every transfer and logs it.
class logging_transfer final : public usb_transfer {
 public:
  explicit logging_transfer(std::unique_ptr<usb_transfer> usb) : usb_(std::move(usb)) {}

  usb_result bulk_write(std::span<const uint8_t> bytes, int timeout_ms) override {
    usb_result result = usb_->bulk_write(bytes, timeout_ms);
    rcs380_debug("> %s (%s)", rcs380_hex(bytes).c_str(), result_name(result));
    return result;
  }

  usb_result bulk_read(std::vector<uint8_t>& bytes, size_t room, int timeout_ms) override {
    usb_result result = usb_->bulk_read(bytes, room, timeout_ms);
    if (result == usb_result::done)
      rcs380_debug("< %s", rcs380_hex(bytes).c_str());
    else
      rcs380_debug("< (%s after at most %d ms)", result_name(result), timeout_ms);
    return result;
  }

  int64_t now_ms() override { return usb_->now_ms(); }

 private:
  std::unique_ptr<usb_transfer> usb_;
};

}  // namespace

std::string rcs380_hex(std::span<const uint8_t> bytes) {
  std::string text;
  char two[4];
  for (uint8_t byte : bytes) {
    std::snprintf(two, sizeof two, text.empty() ? "%02X" : " %02X", byte);
    text += two;
  }
  return text;
}

bool rcs380_debug_enabled() {
  const char* setting = std::getenv("PORTELIA_READER_DEBUG");
  return setting != nullptr && std::strcmp(setting, "1") == 0;
}

void rcs380_debug(const char* format, ...) {
  if (!rcs380_debug_enabled()) return;
  char line[2048];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  std::fprintf(stderr, "rcs380: %s\n", line);
}

std::unique_ptr<usb_transfer> logged_transfers(std::unique_ptr<usb_transfer> usb) {
  if (!usb || !rcs380_debug_enabled()) return usb;
  return std::make_unique<logging_transfer>(std::move(usb));
}
