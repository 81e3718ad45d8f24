// How long closing a year takes against the floor of merely reading its
// input, the two measured in turns (bench/in_turns.h).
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
// pages and floor_pages count the pages each side is given afresh per
// iteration; each costs about as much as the work on it here, and whether
// malloc hands a block back to the system between closes (and so whether
// its pages come fresh again) depends on the sizes asked before.
//
// On a busy machine the times wander; instructions do not. To see where
// they go: valgrind --tool=callgrind --toggle-collect='*year_close*'
// build/bench/report/report_bench --benchmark_filter=close_lines/100000/
// (and '*lines_of_files*' for the floor), then callgrind_annotate.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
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

#include "bench/in_turns.h"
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
    std::vector<std::string> names;
    std::ofstream roster(folder / "idm_list.txt", std::ios::binary);
    for (int p = 0; p < people; ++p) {
      std::string name;
      sjis_from_utf8("社員" + std::to_string(1000 + p), &name);
      names.push_back(name);
      char idm[17];
      std::snprintf(idm, sizeof idm, "01010A10%08X", static_cast<unsigned>(p));
      roster << roster_line(idm, 1767225600 + p, name);
    }
    std::mt19937 random(2026);
    std::ofstream log(folder / "in_out.txt", std::ios::binary);
    const int64_t first = days_from_date(2026, 1, 1);
    struct event {
      int64_t at;
      int person;
      bool in;
    };
    for (int64_t day = first; day < first + 365; ++day) {
      if (weekday_of(day) == 0 || weekday_of(day) == 6) continue;
      std::vector<event> events;
      for (int p = 0; p < people; ++p) {
        if (random() % 25 == 0) continue;  // a day off now and then
        const int64_t base = day * seconds_per_day;
        const int64_t in = base + 8 * 3600 + static_cast<int64_t>(random() % 5400);
        const int64_t out = base + 17 * 3600 + static_cast<int64_t>(random() % 10800);
        events.push_back({in, p, true});
        events.push_back({out, p, false});
      }
      std::sort(events.begin(), events.end(), [](const event& a, const event& b) { return a.at < b.at; });
      for (const event& e : events)
        log << log_line(e.at, e.in ? in_label : out_label, names[static_cast<size_t>(e.person)]);
    }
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

void close_lines(benchmark::State& state) {
  const fs::path& folder = folders.of(static_cast<int>(state.range(0) / 500));
  size_t lines = 0;
  long floor_pages = 0, close_pages = 0;
  in_turns(
      state,
      [&] {
        const long before = pages_faulted();
        benchmark::DoNotOptimize(lines = lines_of_files(folder));
        floor_pages += pages_faulted() - before;
      },
      [&] {
        const long before = pages_faulted();
        benchmark::DoNotOptimize(year_close(folder));
        close_pages += pages_faulted() - before;
      });
  state.counters["lines"] = static_cast<double>(lines);
  using counter = benchmark::Counter;
  state.counters["floor_pages"] = counter(static_cast<double>(floor_pages), counter::kAvgIterations);
  state.counters["pages"] = counter(static_cast<double>(close_pages), counter::kAvgIterations);
}
BENCHMARK(close_lines)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_turns("close_lines/100000", 3.0);
  reporter.print_growth("close_lines/10000", 10000, "close_lines/100000", 100000, 1.3);
  reporter.print_growth("close_lines/10000", 10000, "close_lines/1000000", 1000000, 1.3);
  return 0;
}
