// Work that may hang inside a system library (a PC/SC call to a pcscd that
// stopped answering), run on a thread of its own so that the caller waits
// for it only until a deadline.
//
// A worker runs one job at a time. A job that misses its deadline is left
// to finish alone: its worker is abandoned, the thread ends by itself once
// the job and the clean-up return, and the module holding this code stays
// loaded from then on (the thread runs it). Until every abandoned thread of
// the process has ended, no worker starts a job: its calls fail at once, so
// a stuck library never gathers threads. That count of abandoned threads is
// the process-wide instance of this file.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct deadline_worker_state;

class deadline_worker {
 public:
  using clock = std::chrono::steady_clock;

  // A worker whose thread runs `clean_up` last, before it ends (to release
  // what the jobs hold). The thread starts with the first job.
  explicit deadline_worker(std::function<void()> clean_up);
  deadline_worker(const deadline_worker&) = delete;
  deadline_worker& operator=(const deadline_worker&) = delete;
  // Stops the thread as stop(clock::now() + a moment) does.
  ~deadline_worker();

  // Runs `job` on the thread and waits for it until `deadline`. True when
  // it ran to its end; false when it did not start (this worker abandoned,
  // an abandoned thread still running in the process, no thread to be had)
  // or missed the deadline, which abandons this worker. `job` must own
  // what it touches: when abandoned it may run on after run() returned.
  bool run(std::function<void()> job, clock::time_point deadline);

  // Ends the thread after its clean-up, waiting for it until `deadline`;
  // past it the thread is abandoned.
  void stop(clock::time_point deadline);

 private:
  void abandon(std::unique_lock<std::mutex>& lock);

  std::shared_ptr<deadline_worker_state> state_;
  std::thread thread_;
  bool abandoned_ = false;
};

// The number of abandoned threads of the process that are still running.
int abandoned_workers_running();

// Keeps the module (shared object) holding this code loaded for good, as an
// abandoned thread runs it after its worker, and maybe the module's last
// user, are gone.
void keep_this_module_loaded();
