// The seam at a USB device's bulk transfers: what a backend that speaks a
// reader's own protocol needs from USB, and nothing else. The program uses
// libusb behind it (rcs380_usb.h); tests put a model of the device there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

enum class usb_result {
  done,
  timed_out,  // nothing (more) within the time-out
  gone,       // the device was unplugged: every later transfer fails too
  failed,     // any other error
};

// One opened and claimed device; destroying it releases the device.
class usb_transfer {
 public:
  usb_transfer() = default;
  usb_transfer(const usb_transfer&) = delete;
  usb_transfer& operator=(const usb_transfer&) = delete;
  virtual ~usb_transfer() = default;

  // Writes all of `bytes` to the bulk OUT endpoint.
  // REQUIRES: timeout_ms >= 1 (a transfer never waits without bound).
  virtual usb_result bulk_write(std::span<const uint8_t> bytes, int timeout_ms) = 0;

  // Reads one transfer of at most `room` bytes from the bulk IN endpoint
  // into `bytes` (replacing what it held). done with at least one byte.
  // REQUIRES: timeout_ms >= 1.
  virtual usb_result bulk_read(std::vector<uint8_t>& bytes, size_t room, int timeout_ms) = 0;

  // A monotonic clock in milliseconds, the one the time-outs run on.
  virtual int64_t now_ms() = 0;
};

// Opens and claims a device; nullptr when there is none that can be had.
using usb_opener = std::function<std::unique_ptr<usb_transfer>()>;
