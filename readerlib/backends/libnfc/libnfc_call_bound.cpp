// The watchdog that bounds calls into libnfc.
#include "readerlib/backends/libnfc/libnfc_call_bound.h"

libnfc_call_bound::libnfc_call_bound(nfc_device* device)
    : device_(device), watcher_([this] { watch(); }) {}

libnfc_call_bound::~libnfc_call_bound() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_one();
  watcher_.join();
}

// A watcher still waiting for an earlier deadline wakes in time to see the
// new one, so only an idle watcher is woken: calls in quick succession cost
// no thread switch.
void libnfc_call_bound::arm(std::chrono::milliseconds bound) {
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() + bound;
    wake = watcher_idle_;
  }
  if (wake) changed_.notify_one();
}

void libnfc_call_bound::disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  deadline_.reset();
}

void libnfc_call_bound::watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (!deadline_) {
      watcher_idle_ = true;
      changed_.wait(lock);
      watcher_idle_ = false;
      continue;
    }
    const auto deadline = *deadline_;
    changed_.wait_until(lock, deadline);
    // A later deadline set meanwhile is waited for in the next round.
    // Aborted under the lock: a call that disarms first is never aborted.
    if (!stopping_ && deadline_ == deadline && std::chrono::steady_clock::now() >= deadline) {
      deadline_.reset();
      nfc_abort_command(device_);
    }
  }
}
