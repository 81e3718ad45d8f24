#include "office/connection_queue.h"

#include <system_error>

connection_queue::~connection_queue() { shutdown(); }

void connection_queue::enqueue(std::function<void()> job) {
  std::lock_guard<std::mutex> hold(mutex_);
  jobs_.push_back(std::move(job));
  // Idle threads that have not woken yet count against the jobs waiting.
  if (jobs_.size() > idle_ && threads_.size() < limit_) {
    try {
      threads_.emplace_back([this] { work(); });
      return;
    } catch (const std::system_error&) {
      // No thread now (a system limit): the running ones take it in turn.
    }
  }
  ready_.notify_one();
}

void connection_queue::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  ready_.notify_all();
  for (std::thread& t : threads) t.join();
}

void connection_queue::work() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    ++idle_;
    ready_.wait(hold, [this] { return !jobs_.empty() || stopping_; });
    --idle_;
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    hold.unlock();
    job();
    hold.lock();
  }
}
