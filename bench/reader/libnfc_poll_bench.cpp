// The libnfc backend against the emulated PN532 with no card in its field,
// each against its floor measured in the same run: the same libnfc calls
// made directly.
//   idle poll: the library's poll entry point on an open reader, against two
//     FeliCa selections (212 and 424 kbit/s) on an open device.
//   idle read: read_card_idm (bind, connect, poll, release), against
//     initialising libnfc, opening and setting up the device, the two
//     selections, closing and leaving libnfc.
// Goal: at most 1.3 times the floor.
#include <benchmark/benchmark.h>
#include <nfc/nfc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "bench/reader/idle_reader.h"
#include "tests/support/temp_folder.h"
#include "reader/reader.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "tests/readerlib/backends/libnfc/emulated_pn532.h"

namespace {

const uint8_t poll_request[] = {0x00, 0xFF, 0xFF, 0x01, 0x00};

// The two selections a poll makes; the number of targets found.
int select_felica(nfc_device* device) {
  int found = 0;
  for (nfc_baud_rate rate : {NBR_212, NBR_424}) {
    nfc_target target;
    found += nfc_initiator_select_passive_target(device, nfc_modulation{NMT_FELICA, rate},
                                                 poll_request, sizeof poll_request, &target);
  }
  return found;
}

bool set_up(nfc_device* device) {
  return nfc_initiator_init(device) >= 0 &&
         nfc_device_set_property_bool(device, NP_INFINITE_SELECT, false) >= 0 &&
         nfc_device_set_property_int(device, NP_TIMEOUT_COMMAND, 250) >= 0;
}

void floor_of_a_poll(benchmark::State& state) {
  nfc_context* context = nullptr;
  nfc_init(&context);
  nfc_device* device = nfc_open(context, nullptr);
  if (device == nullptr || !set_up(device)) state.SkipWithError("no device");
  for (auto _ : state)
    if (device != nullptr && select_felica(device) != 0) state.SkipWithError("a card answered");
  if (device != nullptr) nfc_close(device);
  nfc_exit(context);
}
BENCHMARK(floor_of_a_poll);

void idle_poll(benchmark::State& state) {
  reader_ptr bound(reader_open());
  if (!bound || reader_connect(bound.get()) != 0) state.SkipWithError("no reader");
  for (auto _ : state)
    if (bound && card_ptr(card_poll(bound.get(), 0xFFFF, 0)) != nullptr)
      state.SkipWithError("a card answered");
}
BENCHMARK(idle_poll);

void floor_of_a_read(benchmark::State& state) {
  for (auto _ : state) {
    nfc_context* context = nullptr;
    nfc_init(&context);
    nfc_device* device = nfc_open(context, nullptr);
    if (device != nullptr && set_up(device)) benchmark::DoNotOptimize(select_felica(device));
    if (device != nullptr) nfc_close(device);
    nfc_exit(context);
  }
}
BENCHMARK(floor_of_a_read);

BENCHMARK(idle_read_card_idm);

}  // namespace

int main(int argc, char** argv) {
  temp_folder folder("portelia-bench-libnfc");
  if (prepare_idle_reader(folder, "libnfc").empty()) return 1;
  auto chip = std::make_unique<emulated_pn532>();
  point_libnfc_at(*chip);

  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  chip.reset();

  reporter.print_ratio("idle poll", "idle_poll", "floor_of_a_poll", 1.3);
  reporter.print_ratio("idle read_card_idm", "idle_read_card_idm", "floor_of_a_read", 1.3);
  return 0;
}
