// The watchdog that bounds calls into libnfc.
#include "readerlib/libnfc_call_bound.h"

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

void libnfc_call_bound::arm(std::chrono::milliseconds bound) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    deadline_ = std::chrono::steady_clock::now() + bound;
  }
  changed_.notify_one();
}

void libnfc_call_bound::disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  deadline_.reset();
}

void libnfc_call_bound::watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (!deadline_) {
      changed_.wait(lock);
      continue;
    }
    const auto deadline = *deadline_;
    changed_.wait_until(lock, deadline);
    // Aborted under the lock: a call that disarms first is never aborted.
    if (!stopping_ && deadline_ == deadline && std::chrono::steady_clock::now() >= deadline) {
      deadline_.reset();
      nfc_abort_command(device_);
    }
  }
}
