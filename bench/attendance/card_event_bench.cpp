// How long the clock's file work takes.
//
// card_event/N: one card event for a known card with a roster of 10,000
// (roster search, state read, then the durable record: intent, staged state,
// log append, syncs, rename, folder sync; event line); N is the card's place
// in the roster. durable_floor: the same durable file operations done with
// plain POSIX calls in the same run (open, write, fsync, rename, fsync of the
// folder). Goal: card_event at most 1.3x durable_floor.
//
// card_event_unsynced: the same card event with every sync left out, and
// movement_floor: the plain operations of a movement that syncs nothing
// (state read, log append, a new state file renamed over the old), for the cost of
// durability against a movement that is not durable.
//
// startup/N: roster_load plus presence_list_fill for N entries, each with its
// state file (every tenth holder in). Goal: linear growth, and 100,000 entries
// in under a second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "attendance/card_event.h"
#include "attendance/card_event_ports.h"
#include "clock/clock.h"
#include "attendance/presence.h"
#include "attendance/roster.h"
#include "tests/support/data_lines.h"
#include "tests/support/temp_folder.h"
#include "bench/bench_folders.h"
#include "bench/ratio_reporter.h"
#include "tests/storage/unsynced_store.h"

// The tick's outside world does nothing here.
int64_t current_time() { return 1700000000; }
int read_card_idm(char* text) {
  std::strcpy(text, "ERROR000000");
  return 0;
}
void ask_holder_name(void*, char* name) { name[0] = '\0'; }
void presence_list_add(const char*) {}
void presence_list_remove(const char*) {}
int presence_list_count() { return 0; }
void counter_label_update() {}
void main_window_invalidate() {}
void play_card_feedback(int32_t, int64_t) {}
void report_record_failure(void*, const char* message) { std::fprintf(stderr, "%s\n", message); }

namespace {

namespace fs = std::filesystem;

// A data folder with `n` cards, each with its state file; made once per use
// and size (the card events flip state files that start-up must find as
// made) and removed at exit.
class data_folders {
 public:
  // Leaves the folders before they go.
  ~data_folders() {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
  }

  void enter(const std::string& use, int n) {
    const auto key = std::make_pair(use, n);
    auto found = folders_.find(key);
    if (found == folders_.end()) found = folders_.emplace(key, make(n)).first;
    fs::current_path(found->second->path());
  }

 private:
  static std::unique_ptr<temp_folder> make(int n) {
    auto folder = std::make_unique<temp_folder>("attendance-bench");
    std::ofstream roster_file(*folder / "idm_list.txt", std::ios::binary);
    for (int i = 0; i < n; ++i) {
      const std::string idm = idm_of(i);
      roster_file << roster_line(idm, 1700000000 + i, "山田 " + std::to_string(i));
      std::ofstream(*folder / (idm + "_inf.txt"), std::ios::binary)
          << "state " << (i % 10 == 0 ? 1 : 0) << "\r\n";
    }
    return folder;
  }

  std::map<std::pair<std::string, int>, std::unique_ptr<temp_folder>> folders_;
};

data_folders folders;

void card_event(benchmark::State& state) {
  folders.enter("events", 10000);
  roster_load();
  const std::string idm = idm_of(static_cast<int>(state.range(0)));
  int64_t time = 1700000000;
  for (auto _ : state) {
    handle_card_event(nullptr, idm.c_str(), ++time);
    benchmark::DoNotOptimize(event_text);
  }
  std::remove("in_out.txt");
}
BENCHMARK(card_event)->Arg(0)->Arg(5000)->Arg(9999);

void card_event_unsynced(benchmark::State& state) {
  unsynced_store unsynced;
  set_data_store(&unsynced);
  card_event(state);
  set_data_store(nullptr);
}
BENCHMARK(card_event_unsynced)->Arg(9999);

void durable_floor(benchmark::State& state) {
  folders.enter("events", 10000);
  const std::string idm = idm_of(9999);
  for (auto _ : state) raw_durable_card_event(idm, 9999);
  std::remove("in_out.txt");
}
BENCHMARK(durable_floor);

void movement_floor(benchmark::State& state) {
  folders.enter("events", 10000);
  const std::string state_name = idm_of(9999) + "_inf.txt";
  for (auto _ : state) raw_card_event(state_name, 9999);
  std::remove("in_out.txt");
}
BENCHMARK(movement_floor);

int listed = 0;
void count_listed(const char*) { ++listed; }

void startup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  folders.enter("startup", n);
  for (auto _ : state) {
    listed = 0;
    roster_load();
    presence_list_fill(count_listed);
    benchmark::DoNotOptimize(listed);
  }
  if (roster.count != n || listed != (n + 9) / 10) state.SkipWithError("wrong roster");
  state.SetComplexityN(n);
}
BENCHMARK(startup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.times;
  const auto ratio = [&t](const char* a, const char* b) {
    if (t.count(a) == 1 && t.count(b) == 1) std::printf("%s / %s: %.2fx\n", a, b, t.at(a) / t.at(b));
  };
  ratio("card_event", "durable_floor");
  ratio("card_event", "card_event_unsynced");
  ratio("card_event", "movement_floor");
  ratio("card_event_unsynced", "movement_floor");
  return 0;
}
