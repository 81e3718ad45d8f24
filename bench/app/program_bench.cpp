// The real program (its window procedure, the real reader library on the
// emulated reader, the list box and the headless view), each figure measured
// in turns with a floor of raw system calls (in_turns.h):
//
// idle_tick: one poll tick with no card through the headless message loop
//   (WM_TIMER, the reader library loaded, polled and unloaded, the repaint);
//   its floor: dlopen of a library with the nine entry points and nothing
//   else, nine dlsym, dlclose, one read of the reader's state file.
//   Goal: at most 1.2x.
// card_event/N: one card event for a known card (in, then out the next
//   time) with N cards of which half are in, and the repaint that follows;
//   its floor: in the same folder, for another card, the same durable steps
//   with plain system calls (raw_durable_card_event: read the state file;
//   write and sync the intent, the new state file and the log line; rename;
//   sync the folder; remove the intent). Goal: at most 1.5x at every N.
// startup/N: roster load, the main window made and shown with its list
//   filled (N cards, half in); its floor: read idm_list.txt and open and
//   read every state file. Goal: at most 1.3x.
//
// The tick and the events report the median of five runs. Each benchmark
// makes its own data folder (mkdtemp) and removes it at exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/app_instance.h"
#include "app/main_window.h"
#include "attendance/card_event.h"
#include "attendance/roster.h"
#include "audio/sound_mode.h"
#include "bench/bench_folders.h"
#include "bench/in_turns.h"
#include "bench/ratio_reporter.h"
#include "platform/base/resource_data.h"
#include "platform/sound/sound_output.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "resources/embedded_resources.h"
#include "resources/resource_ids.h"
#include "tests/headless/headless.h"
#include "tests/support/reader_module.h"

namespace {

namespace fs = std::filesystem;

bench_folders folders;

// Enters the data folder of `key` with `cards` cards, every other one in
// (made at first use), and returns the folder above it.
fs::path enter(const std::string& key, int cards) {
  const fs::path folder = folders.get(key, [cards](const fs::path& folder) {
    fs::create_directories(folder / "data");
    write_cards(folder / "data", cards);
    save_emulated_reader((folder / "reader.state").string(), emulated_reader{}, nullptr);
  });
  fs::current_path(folder / "data");
  return folder;
}

HINSTANCE program_module = nullptr;

// The program as WinMain starts it, up to its message loop (which the
// headless driver runs instead).
HWND start_program(const fs::path& folder) {
  setenv("PORTELIA_EMULATED_READER", (folder / "reader.state").c_str(), 1);
  headless::reset();
  app_instance = program_module;
  sound_mode_load();
  play_startup_sound();
  roster_load();
  HWND window = main_window_create(app_instance);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetTimer(window, POLL_TIMER_ID, 3000, nullptr);
  return window;
}

// dlopen of a library with the nine entry points and nothing else, nine
// dlsym, dlclose and one read of the reader's state file `reader`.
void floor_of_a_tick(const std::string& reader) {
  {
    reader_module module(PORTELIA_MINIMAL_LIBRARY);
    benchmark::DoNotOptimize(module.write);
  }
  char text[4096];
  const int file = open(reader.c_str(), O_RDONLY | O_CLOEXEC);
  benchmark::DoNotOptimize(read(file, text, sizeof text));
  close(file);
}

void idle_tick(benchmark::State& state) {
  const fs::path folder = enter("tick", 0);
  start_program(folder);
  const std::string reader = (folder / "reader.state").string();
  in_turns(state, [&] { floor_of_a_tick(reader); }, [] { headless::run_for_ms(3000); });
  if (std::strcmp(last_idm, "") != 0) state.SkipWithError("a card was read");
}
BENCHMARK(idle_tick)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The floor takes its turns in the program's folder, on the next card (which
// the program does not touch), so both see the same folder and log.
void card_event(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  HWND window = start_program(enter("event" + std::to_string(cards), cards));
  const std::string idm = idm_of(cards / 2);
  const std::string floor_idm = idm_of(cards / 2 + 1);
  int64_t time = 1775034000;
  const LRESULT listed = SendMessageA(presence_list, LB_GETCOUNT, 0, 0);
  in_turns(
      state, [&] { raw_durable_card_event(floor_idm, cards / 2 + 1); },
      [&] {
        handle_card_event(window, idm.c_str(), ++time);
        headless::run_until_idle();
        headless::clear_drawing();
      });
  // Each event adds or removes the card's holder; the floor's card may have
  // been left in or out by earlier runs.
  const LRESULT now = SendMessageA(presence_list, LB_GETCOUNT, 0, 0);
  if (listed < cards / 2 - 1 || listed > cards / 2 + 1 || std::abs(now - listed) != state.iterations() % 2)
    state.SkipWithError("the list does not follow the events");
}
BENCHMARK(card_event)->Arg(100)->Arg(10000)->Arg(100000)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);

void startup(benchmark::State& state) {
  const int cards = static_cast<int>(state.range(0));
  const fs::path folder = enter("startup" + std::to_string(cards), cards);
  std::vector<char> roster;
  in_turns(state, [&] { read_roster_and_state_files(&roster); },
           [&] {
             start_program(folder);
             headless::run_until_idle();
           });
  if (SendMessageA(presence_list, LB_GETCOUNT, 0, 0) != cards / 2) state.SkipWithError("wrong list");
}
BENCHMARK(startup)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  program_module = module_from_resources(portelia_resources, portelia_resources_size);
  setenv("TZ", "UTC0", 1);
  setenv("CommonProgramFiles", PORTELIA_COMMON_FOLDER, 1);
  // The emulated reader only: "auto" would look for real readers first.
  setenv("PORTELIA_READER", "emulated", 1);
  sound_output_enable(false);
  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_turns("idle_tick", 1.2);
  for (const char* n : {"100", "10000", "100000"}) reporter.print_turns(std::string("card_event/") + n, 1.5);
  reporter.print_turns("startup/100000", 1.3);
  return 0;
}
