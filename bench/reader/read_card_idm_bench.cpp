// One idle card identifier read (bind, connect, poll, release) on the
// emulated reader, against its floor measured in the same run: loading the
// same library, looking up its nine entry points, unloading it, and one read
// of the reader's state file. Goal: at most 1.5 times the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/ratio_reporter.h"
#include "bench/reader/idle_reader.h"
#include "tests/support/reader_module.h"
#include "tests/support/temp_folder.h"

namespace {

std::string state_path;
std::string library_path;

void floor_of_a_read(benchmark::State& state) {
  char text[4096];
  for (auto _ : state) {
    {
      reader_module module(library_path.c_str());
      benchmark::DoNotOptimize(module.write);
    }
    int file = open(state_path.c_str(), O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(read(file, text, sizeof text));
    close(file);
  }
}
BENCHMARK(floor_of_a_read);

BENCHMARK(idle_read_card_idm);

}  // namespace

int main(int argc, char** argv) {
  temp_folder folder("portelia-bench-reader");
  state_path = prepare_idle_reader(folder, "emulated");
  if (state_path.empty()) return 1;
  library_path = std::string(PORTELIA_COMMON_FOLDER) + "/readers/libportelia-reader.so";

  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  reporter.print_ratio("idle read_card_idm", "idle_read_card_idm", "floor_of_a_read", 1.5);
  return 0;
}
