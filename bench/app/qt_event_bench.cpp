// One card event through the real program on Qt's offscreen screen: the
// same event as program_bench's card_event/N (a known card, in then out,
// N cards of which half are in) with the Qt view following the list and
// repainting, against the same raw floor in the same run (read the state
// file, write the new one, append the line, rename). Goal: at most 1.5x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "attendance/card_event.h"
#include "attendance/roster.h"
#include "audio/sound_mode.h"
#include "bench/bench_folders.h"
#include "bench/ratio_reporter.h"
#include "platform/qt/qt_view.h"
#include "platform/sound/sound_output.h"
#include "platform/window/clock_source.h"
#include "platform/window/resource_data.h"
#include "readerlib/reader_file.h"
#include "resources/app_instance.h"
#include "resources/embedded_resources.h"

namespace {

namespace fs = std::filesystem;

bench_folders folders;
platform::qt::qt_view* view = nullptr;

void enter(const std::string& key, int cards) {
  fs::current_path(folders.get(key, [cards](const fs::path& folder) { write_cards(folder, cards); }));
}

void settle() { view->wait_for_input(platform::current_clock().monotonic_ms()); }

void floor_of_an_event(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  enter("floor" + std::to_string(cards), cards);
  const std::string name = idm_of(cards / 2) + "_inf.txt";
  for (auto _ : state) raw_card_event(name, cards / 2);
}
BENCHMARK(floor_of_an_event)->Arg(100)->Arg(10000)->Arg(100000);

void card_event(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  enter("event" + std::to_string(cards), cards);
  sound_mode_load();
  roster_load();
  HWND window = main_window_create(app_instance);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  settle();
  const std::string idm = idm_of(cards / 2);
  int64_t time = 1775034000;
  for (auto _ : state) {
    handle_card_event(window, idm.c_str(), ++time);
    UpdateWindow(window);
    settle();
  }
  DestroyWindow(window);
  settle();
}
BENCHMARK(card_event)->Arg(100)->Arg(10000)->Arg(100000);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("TZ", "UTC0", 1);
  app_instance = module_from_resources(portelia_resources, portelia_resources_size);
  sound_output_enable(false);
  platform::qt::qt_view qt(argc, argv);
  view = &qt;
  platform::set_view(&qt);
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const char* n : {"100", "10000", "100000"}) {
    const std::string figure = std::string("card_event/") + n;
    const std::string floor = std::string("floor_of_an_event/") + n;
    auto f = reporter.cpu_times.find(floor);
    auto t = reporter.cpu_times.find(figure);
    if (f == reporter.cpu_times.end() || t == reporter.cpu_times.end()) continue;
    std::printf("%s / %s: cpu %.2f, real %.2f (goal: at most 1.50)\n", figure.c_str(), floor.c_str(),
                t->second / f->second, reporter.times[figure] / reporter.times[floor]);
  }
  platform::set_view(nullptr);
  return 0;
}
