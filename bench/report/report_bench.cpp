// How long closing a year takes against the floor of merely reading its
// input, each measured in a process of its own, in turns.
//
// close_lines/N: a year of movements of N / 500 people (N lines of
// in_out.txt): read the data folder, pair the movements into work days, add
// up the month totals, make both CSV tables in Shift-JIS, as
// `portelia-report --csv F --totals F` does, and the payroll figures of each
// person for each month. Its floor: read idm_list.txt and in_out.txt and
// split them into lines. Goals: a year for 200 people (100,000 lines) at
// most 3x the floor; the time per line of 100,000 and of 1,000,000 lines
// within 1.3x that of 10,000.
//
// Why a process for every step: a real close is a one-shot process
// (portelia-report, or one request of the office page), whose every page
// comes fresh from the system and whose malloc starts with its default
// thresholds. Run again and again in one process, either side finds the
// blocks the step before it gave back, or not, depending on the sizes asked
// before and on the C library's version (glibc raises its mmap threshold to
// the largest block freed): the ratio then measured how warm each side's
// heap happened to be (3x to 33x on the same code) rather than the close.
// So each iteration starts this program anew (fork, then exec of
// /proc/self/exe with --once SIDE FOLDER), once for the floor and once for
// the close, both under the same conditions; the child times its step
// alone (not its start or its exit) and writes the real and processor
// seconds and the pages it was given to a pipe. The input files are in the
// page cache for both sides.
//
// pages and floor_pages count the pages each side is given afresh per
// iteration; each costs about as much as the work on it here. Each size
// runs for two seconds at least: a close of 100,000 lines takes a tenth.
//
// On a busy machine the times wander; instructions do not. To see where
// they go: valgrind --tool=callgrind --toggle-collect='*year_close*'
// build/bench/report/report_bench --once-lines close 100000
// (and '*lines_of_files*' and floor for the floor), then callgrind_annotate.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio_reporter.h"
#include "formats/data_files.h"
#include "formats/month_settings.h"
#include "formats/text_code.h"
#include "report/civil_time.h"
#include "report/csv_tables.h"
#include "report/data_folder.h"
#include "report/payroll_table.h"
#include "report/report_words.h"
#include "report/work_days.h"
#include "bench/office_year.h"
#include "tests/support/data_lines.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A data folder holding a year of movements of `people` people, made once per
// size and removed at exit.
class year_folders {
 public:
  const fs::path& of(int people) {
    auto found = folders_.find(people);
    if (found == folders_.end()) found = folders_.emplace(people, make(people)).first;
    return found->second->path();
  }

 private:
  static std::unique_ptr<temp_folder> make(int people) {
    auto made = std::make_unique<temp_folder>("report-bench");
    const fs::path& folder = made->path();
    write_year_log(folder, write_year_roster(folder, people));
    return made;
  }

  std::map<int, std::unique_ptr<temp_folder>> folders_;
};

year_folders folders;

// The month close of the year: read the data folder, pair the movements into
// work days, add up the totals, make both CSV tables in Shift-JIS and the
// payroll table.
[[gnu::noinline]] size_t year_close(const fs::path& folder) {
  report_input input;
  std::string error;
  if (!read_data_folder(folder.string(), 300, &input, &error)) std::abort();
  report_settings settings;
  settings.now = days_from_date(2027, 1, 1) * seconds_per_day;
  const work_day_list list = work_days(input.log, settings);
  const auto& days = list.days;
  const auto totals = person_totals(input.log, days);
  const payroll_sheet sheet = payroll_sheet_of(input.log, list, settings.office, INT64_MIN);
  return day_table_csv(input.log, days, sheet, false).size() + month_table_csv(input.log, totals, false).size() +
         payroll_csv(input.log, sheet, false).size();
}

// The floor: read the files the close reads and split them into lines.
// (It and year_close are kept out of line so that a profile names them.)
size_t split_lines(const fs::path& file, std::string* content, std::vector<std::string_view>* lines) {
  if (read_data_file(file.string().c_str(), content) != read_status::done) std::abort();
  lines->clear();
  const char* at = content->data();
  const char* const end = at + content->size();
  while (at < end) {
    const char* line_end = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (line_end == nullptr) line_end = end;
    lines->emplace_back(at, static_cast<size_t>(line_end - at));
    at = line_end + 1;
  }
  return lines->size();
}

[[gnu::noinline]] size_t lines_of_files(const fs::path& folder) {
  std::string content;
  std::vector<std::string_view> lines;
  return split_lines(folder / "idm_list.txt", &content, &lines) + split_lines(folder / "in_out.txt", &content, &lines);
}

// Pages the process has been given so far: each fresh page costs a fault,
// which on this kind of machine weighs as much as the work on it.
long pages_faulted() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

double seconds_of(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What one step cost its process.
struct step_cost {
  double real = 0;
  double cpu = 0;
  double pages = 0;
};

// Runs one step ("floor" or "close") on `folder` in this process, which has
// just started, and writes its cost to standard output. Returns the exit
// status.
int run_once(const std::string& side, const fs::path& folder) {
  if (side != "floor" && side != "close") return 2;
  const long pages_before = pages_faulted();
  const double real_before = seconds_of(CLOCK_MONOTONIC), cpu_before = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
  benchmark::DoNotOptimize(side == "floor" ? lines_of_files(folder) : year_close(folder));
  const double real = seconds_of(CLOCK_MONOTONIC) - real_before;
  const double cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu_before;
  std::printf("%.9f %.9f %ld\n", real, cpu, pages_faulted() - pages_before);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Runs one step in a new process of this program (run_once) and returns
// its cost; aborts when the child fails, as a benchmark cannot go on.
step_cost in_new_process(const char* side, const fs::path& folder) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
  const std::string folder_text = folder.string();
  const pid_t child = fork();
  if (child < 0) std::abort();
  if (child == 0) {
    dup2(ends[1], STDOUT_FILENO);
    const char* args[] = {"report_bench", "--once", side, folder_text.c_str(), nullptr};
    execv("/proc/self/exe", const_cast<char* const*>(args));
    _exit(127);
  }
  close(ends[1]);
  char text[128] = {};
  size_t got = 0;
  for (ssize_t n; got + 1 < sizeof text && (n = read(ends[0], text + got, sizeof text - 1 - got)) > 0;)
    got += static_cast<size_t>(n);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  step_cost cost;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(text, "%lf %lf %lf", &cost.real, &cost.cpu, &cost.pages) != 3)
    std::abort();
  return cost;
}

// The floor, then the close, each in a process of its own, for every
// iteration. The counters are those of bench/in_turns.h, which
// ratio_reporter prints: the iteration time is the close's; floor_s,
// floor_cpu_s and cpu_s per iteration; real_ratio and cpu_ratio.
void close_lines(benchmark::State& state) {
  const fs::path& folder = folders.of(static_cast<int>(state.range(0) / 500));
  step_cost floor_total, close_total;
  for (auto _ : state) {
    const step_cost floor = in_new_process("floor", folder);
    const step_cost close = in_new_process("close", folder);
    floor_total = {floor_total.real + floor.real, floor_total.cpu + floor.cpu, floor_total.pages + floor.pages};
    close_total = {close_total.real + close.real, close_total.cpu + close.cpu, close_total.pages + close.pages};
    state.SetIterationTime(close.real);
  }
  if (state.iterations() == 0 || floor_total.real <= 0 || floor_total.cpu <= 0) return;
  using counter = benchmark::Counter;
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.counters["floor_s"] = counter(floor_total.real, counter::kAvgIterations);
  state.counters["floor_cpu_s"] = counter(floor_total.cpu, counter::kAvgIterations);
  state.counters["cpu_s"] = counter(close_total.cpu, counter::kAvgIterations);
  state.counters["real_ratio"] = close_total.real / floor_total.real;
  state.counters["cpu_ratio"] = close_total.cpu / floor_total.cpu;
  state.counters["floor_pages"] = counter(floor_total.pages, counter::kAvgIterations);
  state.counters["pages"] = counter(close_total.pages, counter::kAvgIterations);
}
BENCHMARK(close_lines)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->MinTime(2.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A step in a process of its own: --once SIDE FOLDER (as close_lines runs
  // it), or --once-lines SIDE N, which makes the year of N lines first (for
  // a profile of one step).
  if (argc == 4 && std::strcmp(argv[1], "--once") == 0) return run_once(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--once-lines") == 0)
    return run_once(argv[2], folders.of(std::atoi(argv[3]) / 500));
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_turns("close_lines/100000", 3.0);
  reporter.print_growth("close_lines/10000", 10000, "close_lines/100000", 100000, 1.3);
  reporter.print_growth("close_lines/10000", 10000, "close_lines/1000000", 1000000, 1.3);
  return 0;
}
