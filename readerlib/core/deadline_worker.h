// Work that may hang inside a system library (a PC/SC call to a pcscd that
// stopped answering, or to a card that never answers), run on one thread of
// the process so that the caller waits for it only until a deadline.
//
// The thread, the process-wide instance of this file, starts with the first
// job and then lives as long as the process, in order, running jobs one at
// a time. A job that misses its deadline is left behind: it runs on to its
// end, and until it has ended no new job starts (run() fails at once), so a
// stuck library never gathers threads or work. Jobs must own what they
// touch: a job left behind runs on after run() returned. The module holding
// this code stays loaded for good once it has been used, as the thread runs
// its code.
#pragma once

#include <chrono>
#include <functional>

namespace deadline_worker {

using clock = std::chrono::steady_clock;

enum class outcome {
  done,         // the job ran to its end
  not_started,  // a job left behind is still running, or no thread could be made
  left_behind,  // it missed its deadline and runs on
};

// Runs `job` on the thread and waits for it until `deadline`.
outcome run(std::function<void()> job, clock::time_point deadline);

// Queues `job` to run on the thread after the jobs before it, without
// waiting (to release what earlier jobs acquired).
void post(std::function<void()> job);

}  // namespace deadline_worker

// Keeps the module (shared object) holding this code loaded for good.
void keep_this_module_loaded();
