// A bound on every call into libnfc. libnfc's own time-outs cover the
// exchanges it times, but its passive-target selection waits for the chip
// without one; a watchdog thread aborts the device's running command
// (nfc_abort_command) when a call outlives its bound, so that the call
// returns with an error.
#pragma once

#include <nfc/nfc.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class libnfc_call_bound {
 public:
  // Watches calls on `device`, which must outlive this.
  explicit libnfc_call_bound(nfc_device* device);
  libnfc_call_bound(const libnfc_call_bound&) = delete;
  libnfc_call_bound& operator=(const libnfc_call_bound&) = delete;
  ~libnfc_call_bound();

  // Runs `call` and gives its result; if it has not returned after `bound`,
  // the device's command is aborted, which makes libnfc return an error.
  template <typename Call>
  auto run(std::chrono::milliseconds bound, Call call) {
    arm(bound);
    auto result = call();
    disarm();
    return result;
  }

 private:
  void arm(std::chrono::milliseconds bound);
  void disarm();
  void watch();

  nfc_device* device_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool stopping_ = false;
  bool watcher_idle_ = false;  // waiting with no deadline
  std::thread watcher_;
};
