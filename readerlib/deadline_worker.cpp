// A thread that runs jobs with a deadline, and abandons them when missed.
#include "readerlib/deadline_worker.h"

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

struct deadline_worker_state {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> job;  // waiting to run
  bool job_done = false;
  bool stopping = false;
  bool finished = false;  // the clean-up has run; the thread returns
  bool abandoned = false;
  std::function<void()> clean_up;
};

namespace {

std::atomic<int> abandoned_running{0};

// How long stopping from the destructor waits for the clean-up.
constexpr auto moment = std::chrono::milliseconds(100);

void work(std::shared_ptr<deadline_worker_state> state) {
  std::unique_lock<std::mutex> lock(state->mutex);
  for (;;) {
    state->changed.wait(lock, [&] { return state->job || state->stopping; });
    if (!state->job) break;
    std::function<void()> job = std::move(state->job);
    state->job = nullptr;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    state->job_done = true;
    state->changed.notify_all();
    if (state->abandoned) break;
  }
  std::function<void()> clean_up = std::move(state->clean_up);
  lock.unlock();
  if (clean_up) clean_up();
  clean_up = nullptr;
  lock.lock();
  state->finished = true;
  if (state->abandoned) abandoned_running.fetch_sub(1);
  state->changed.notify_all();
}

}  // namespace

deadline_worker::deadline_worker(std::function<void()> clean_up)
    : state_(std::make_shared<deadline_worker_state>()) {
  state_->clean_up = std::move(clean_up);
}

deadline_worker::~deadline_worker() { stop(clock::now() + moment); }

bool deadline_worker::run(std::function<void()> job, clock::time_point deadline) {
  if (abandoned_ || abandoned_running.load() > 0) return false;
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(work, state_);
    } catch (const std::system_error&) {
      return false;
    }
  }
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->job = std::move(job);
  state_->job_done = false;
  state_->changed.notify_all();
  if (state_->changed.wait_until(lock, deadline, [&] { return state_->job_done; })) return true;
  abandon(lock);
  return false;
}

void deadline_worker::stop(clock::time_point deadline) {
  if (abandoned_) return;
  if (!thread_.joinable()) {
    // The clean-up runs here: no job ever ran, so it touches nothing that
    // could hang.
    if (state_->clean_up) std::exchange(state_->clean_up, nullptr)();
    return;
  }
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->stopping = true;
  state_->changed.notify_all();
  if (state_->changed.wait_until(lock, deadline, [&] { return state_->finished; })) {
    lock.unlock();
    thread_.join();
    return;
  }
  abandon(lock);
}

void deadline_worker::abandon(std::unique_lock<std::mutex>& lock) {
  state_->abandoned = true;
  state_->stopping = true;
  abandoned_running.fetch_add(1);
  state_->changed.notify_all();
  lock.unlock();
  abandoned_ = true;
  keep_this_module_loaded();
  thread_.detach();
}

int abandoned_workers_running() { return abandoned_running.load(); }

void keep_this_module_loaded() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&abandoned_workers_running), &info) != 0 &&
      info.dli_fname != nullptr)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
