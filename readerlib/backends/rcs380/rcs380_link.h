// Commands to the RC-S380's chip and their answers, over one device's USB
// transfers: write the command frame, read an ACK, read the answer. Every
// transfer has a time-out, and all of them together stay within a budget
// that the caller sets for each operation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "readerlib/backends/rcs380/rcs380_frame.h"
#include "readerlib/backends/rcs380/usb_transfer.h"

// The longest wait for one write, one ACK or one answer of the chip itself.
inline constexpr int rcs380_transfer_limit_ms = 100;

class rcs380_link {
 public:
  explicit rcs380_link(usb_transfer& usb) : usb_(usb) {}

  // From now on the transfers together may wait at most `budget_ms`.
  void set_budget(int budget_ms);

  // Sends command `code` (DATA D6 code parameters) and returns the results
  // of its answer (what follows D7 code+1). nullopt when a transfer fails or
  // times out, the ACK is missing, or the answer is anything else; the chip
  // is then told to cancel. `answer_wait_ms` bounds the wait for the
  // answer once the ACK has come.
  std::optional<std::vector<uint8_t>> command(uint8_t code, std::span<const uint8_t> parameters,
                                              int answer_wait_ms = rcs380_transfer_limit_ms);

  // Writes an ACK, which cancels whatever the chip is doing. False when the
  // write failed.
  bool cancel();

  // False once the device has gone: no transfer is tried after that.
  bool present() const { return !gone_; }

 private:
  // Waits at most `wait_ms` (and the budget) for the next frame.
  std::optional<rcs380_frame> read_frame(int wait_ms);
  bool write(std::span<const uint8_t> bytes);
  // The time-out for a transfer that may wait until `until_ms` and no
  // longer than the budget allows; 0 when the budget is spent.
  int timeout_within(int64_t until_ms);
  void note(usb_result result);

  usb_transfer& usb_;
  std::vector<uint8_t> pending_;  // bytes read that belong to the next frame
  int64_t deadline_ms_ = 0;
  bool gone_ = false;
};
