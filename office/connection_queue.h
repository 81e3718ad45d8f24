// The threads that serve the office page's connections. A connection holds
// its thread while it waits for a request (up to the keep-alive timeout) or
// reads one slowly (up to the read timeout), so a fixed handful of threads
// is taken by a few idle sockets and a person's request waits behind them.
// This queue starts a thread for each connection that finds none free, up
// to a limit; connections beyond it wait their turn.
#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class connection_queue : public httplib::TaskQueue {
 public:
  // Serves at most `limit` connections at once.
  explicit connection_queue(size_t limit) : limit_(limit) {}
  connection_queue(const connection_queue&) = delete;
  connection_queue& operator=(const connection_queue&) = delete;
  // Joins the threads if shutdown was not called.
  ~connection_queue() override;

  // Runs `job` (one connection) on a free thread, a new one while under the
  // limit, or else when a thread is free.
  void enqueue(std::function<void()> job) override;
  // Runs the jobs queued, then ends and joins every thread.
  void shutdown() override;

 private:
  void work();

  const size_t limit_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;  // threads waiting for a job
  bool stopping_ = false;
};
