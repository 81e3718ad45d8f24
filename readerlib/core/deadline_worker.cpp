// One thread that runs jobs in order, and leaves behind those that miss
// their deadline.
#include "readerlib/core/deadline_worker.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace deadline_worker {
namespace {

struct thread_state {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<uint64_t, std::function<void()>>> jobs;  // numbered, in order
  uint64_t numbered = 0;  // the number of the last job queued
  uint64_t ended = 0;     // the number of the last job that ended
  uint64_t left_behind = 0;  // a job that missed its deadline and has not ended; 0 none
  bool started = false;
};

// Made once and never destroyed: the thread may outlive every caller.
thread_state& state() {
  static thread_state* the_state = new thread_state;
  return *the_state;
}

void work() {
  thread_state& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&] { return !s.jobs.empty(); });
    auto [number, job] = std::move(s.jobs.front());
    s.jobs.pop_front();
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    s.ended = number;
    if (s.left_behind != 0 && number >= s.left_behind) s.left_behind = 0;
    s.changed.notify_all();
  }
}

// Queues a job (the lock held); its number, 0 when there is no thread.
uint64_t queue(thread_state& s, std::function<void()> job) {
  if (!s.started) {
    try {
      std::thread(work).detach();
    } catch (const std::system_error&) {
      return 0;
    }
    s.started = true;
    keep_this_module_loaded();
  }
  s.jobs.emplace_back(++s.numbered, std::move(job));
  s.changed.notify_all();
  return s.numbered;
}

}  // namespace

outcome run(std::function<void()> job, clock::time_point deadline) {
  thread_state& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.left_behind != 0) return outcome::not_started;
  const uint64_t number = queue(s, std::move(job));
  if (number == 0) return outcome::not_started;
  if (s.changed.wait_until(lock, deadline, [&] { return s.ended >= number; })) return outcome::done;
  s.left_behind = number;
  return outcome::left_behind;
}

void post(std::function<void()> job) {
  thread_state& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  queue(s, std::move(job));
}

}  // namespace deadline_worker

void keep_this_module_loaded() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&keep_this_module_loaded), &info) != 0 &&
      info.dli_fname != nullptr)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
