// One card event through the real program on Qt's offscreen screen: the
// same event as program_bench's card_event/N (a known card, in then out,
// N cards of which half are in) with the Qt view following the list and
// repainting, in turns (in_turns.h) with the same raw floor in the same
// folder on another card (raw_durable_card_event: the program's durable steps
// with plain system calls). Goal: at most 1.5x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_instance.h"
#include "app/main_window.h"
#include "attendance/card_event.h"
#include "attendance/roster.h"
#include "audio/sound_mode.h"
#include "bench/bench_folders.h"
#include "bench/in_turns.h"
#include "bench/ratio_reporter.h"
#include "platform/base/clock_source.h"
#include "platform/base/resource_data.h"
#include "platform/qt/qt_view.h"
#include "platform/sound/sound_output.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "resources/embedded_resources.h"

namespace {

namespace fs = std::filesystem;

bench_folders folders;
platform::qt::qt_view* view = nullptr;

void enter(const std::string& key, int cards) {
  fs::current_path(folders.get(key, [cards](const fs::path& folder) { write_cards(folder, cards); }));
}

void settle() { view->wait_for_input(platform::current_clock().monotonic_ms()); }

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
  const std::string floor_idm = idm_of(cards / 2 + 1);
  int64_t time = 1775034000;
  in_turns(
      state, [&] { raw_durable_card_event(floor_idm, cards / 2 + 1); },
      [&] {
        handle_card_event(window, idm.c_str(), ++time);
        UpdateWindow(window);
        settle();
      });
  DestroyWindow(window);
  settle();
}
BENCHMARK(card_event)->Arg(100)->Arg(10000)->Arg(100000)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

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
  for (const char* n : {"100", "10000", "100000"}) reporter.print_turns(std::string("card_event/") + n, 1.5);
  platform::set_view(nullptr);
  return 0;
}
