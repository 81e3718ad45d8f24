// The module libportelia-reader-rcs380model.so, for the tests and never
// installed: the RC-S380 backend on the model of the device, selected with
// PORTELIA_READER=rcs380model, so that the whole program can run on it.
// The device is plugged in while the emulated reader's state file exists,
// and the card in it lies on the device; blocks written go back to the
// file. Each opening and closing, and every transfer that broke the
// protocol, is appended to $PORTELIA_RCS380_MODEL_LOG when set.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "readerlib/core/backend_module.h"
#include "readerlib/backends/rcs380/rcs380_backend.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "tests/readerlib/backends/rcs380/rcs380_device_model.h"

namespace {

void log_line(const std::string& line) {
  const char* path = std::getenv("PORTELIA_RCS380_MODEL_LOG");
  if (path == nullptr) return;
  if (FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "%s\n", line.c_str());
    std::fclose(log);
  }
}

// The device for one opening: the model with the card of the state file,
// whose changes go back to the file when the device is released.
class state_file_device final : public usb_transfer {
 public:
  state_file_device(std::string path, emulated_reader state)
      : path_(std::move(path)), state_(std::move(state)), before_(format_emulated_reader(state_)) {
    if (state_.card) device_.card.emplace(*state_.card);
    usb_ = device_.open();
    log_line("opened");
  }

  ~state_file_device() override {
    usb_.reset();
    for (const std::string& violation : device_.violations) log_line("fault: " + violation);
    if (device_.rf_on) log_line("fault: released with the RF on");
    if (device_.claimed) log_line("fault: still claimed");
    if (device_.card) state_.card = device_.card->card;
    if (format_emulated_reader(state_) != before_ && !save_emulated_reader(path_, state_, nullptr))
      log_line("fault: the card could not be saved");
    log_line("closed");
  }

  usb_result bulk_write(std::span<const uint8_t> bytes, int timeout_ms) override {
    return usb_->bulk_write(bytes, timeout_ms);
  }
  usb_result bulk_read(std::vector<uint8_t>& bytes, size_t room, int timeout_ms) override {
    return usb_->bulk_read(bytes, room, timeout_ms);
  }
  int64_t now_ms() override { return usb_->now_ms(); }

 private:
  std::string path_;
  emulated_reader state_;
  std::string before_;
  rcs380_device_model device_;
  std::unique_ptr<usb_transfer> usb_;  // declared last: released first
};

std::unique_ptr<usb_transfer> open_state_file_device() {
  const std::string path = emulated_reader_path();
  std::optional<emulated_reader> state = load_emulated_reader(path, nullptr);
  if (!state) return nullptr;
  return std::make_unique<state_file_device>(path, std::move(*state));
}

}  // namespace

PORTELIA_BACKEND_MODULE_EXPORT reader_backend* portelia_reader_backend() {
  return make_rcs380_backend(open_state_file_device).release();
}
