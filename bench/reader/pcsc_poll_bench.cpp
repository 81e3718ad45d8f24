// One poll through pcscd as the program's tick makes it (initialise, open,
// poll for any system, close, dispose, on the bound library), against the
// floor of the same PC/SC calls made directly in the same run: establish a
// context, connect, GET DATA, disconnect, release. Twice: with a FeliCa
// card lying on the reader (its reader taking transparent sessions), and
// with the reader empty (the floor's connect then fails). Goal: at most 1.3
// times the floor. The pcscd, vpcd's reader and the virtual card are the
// tests' own (tests/readerlib). On a busy machine the load drifts between
// benchmarks, so the same ratios are also given from polls and floors made
// in alternation.
#include <benchmark/benchmark.h>
#include <winscard.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "readerlib/interface/reader_library.h"
#include "tests/support/reader_module.h"
#include "tests/support/temp_folder.h"
#include "tests/readerlib/backends/pcsc/private_pcscd.h"
#include "tests/readerlib/backends/pcsc/virtual_felica_card.h"

namespace {

const std::string reader_name = "Portelia Bench PCD";
const std::string reader = reader_name + " 00 00";

std::optional<reader_module> bound;  // the library, loaded once pcscd runs

// The same PC/SC calls, made directly; true when GET DATA answered.
bool direct_get_data() {
  SCARDCONTEXT context;
  if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
    return false;
  SCARDHANDLE card;
  DWORD protocol = 0;
  bool answered = false;
  if (SCardConnect(context, reader.c_str(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1,
                   &card, &protocol) == SCARD_S_SUCCESS) {
    const BYTE get_data[] = {0xFF, 0xCA, 0x00, 0x00, 0x00};
    BYTE answer[258];
    DWORD length = sizeof answer;
    answered = SCardTransmit(card, protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1,
                             get_data, sizeof get_data, nullptr, answer, &length) == SCARD_S_SUCCESS &&
               length == 10;
    SCardDisconnect(card, SCARD_LEAVE_CARD);
  }
  SCardReleaseContext(context);
  return answered;
}

// One poll through the library; true when it found a card.
bool library_poll() {
  uint8_t system_code[2] = {0xFF, 0xFF};
  uint8_t idm[8], pmm[8], count = 0;
  polling_parameters polling{system_code, 0};
  card_information information{idm, pmm};
  bool found = false;
  if (bound->initialize() == 1) {
    bound->open();
    found = bound->poll(&polling, &count, &information) == 1 && count == 1;
    bound->close();
    bound->dispose();
  }
  return found;
}

template <bool (*Poll)(), bool CardExpected>
void run(benchmark::State& state) {
  for (auto _ : state)
    if (Poll() != CardExpected) {
      state.SkipWithError(CardExpected ? "no card found" : "a card was found");
      break;
    }
}

void floor_with_a_card(benchmark::State& state) { run<direct_get_data, true>(state); }
void poll_with_a_card(benchmark::State& state) { run<library_poll, true>(state); }
void floor_of_an_idle_poll(benchmark::State& state) { run<direct_get_data, false>(state); }
void idle_poll(benchmark::State& state) { run<library_poll, false>(state); }

std::unique_ptr<virtual_felica_card> card;

// The machine's load drifts between benchmarks; this pairs each poll with a
// floor made right before or after it (alternately) and gives the ratio of
// the medians of `pairs` of each.
double paired_ratio(int pairs) {
  using steady = std::chrono::steady_clock;
  std::vector<double> polls, floors;
  auto time = [](bool (*call)()) {
    const steady::time_point start = steady::now();
    call();
    return std::chrono::duration<double>(steady::now() - start).count();
  };
  for (int i = 0; i < pairs; ++i) {
    if (i % 2 == 0) {
      polls.push_back(time(library_poll));
      floors.push_back(time(direct_get_data));
    } else {
      floors.push_back(time(direct_get_data));
      polls.push_back(time(library_poll));
    }
  }
  auto median = [](std::vector<double>& values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  };
  return median(polls) / median(floors);
}

}  // namespace

int main(int argc, char** argv) {
  temp_folder folder{"portelia-pcsc"};
  private_pcscd pcscd(folder.path(), reader_name);
  if (!pcscd.start()) {
    std::fprintf(stderr, "pcscd did not start\n");
    return 1;
  }
  setenv("PORTELIA_READER", "pcsc", 1);
  bound.emplace(PORTELIA_READER_LIBRARY);
  if (bound->handle == nullptr) {
    std::fprintf(stderr, "can not load %s\n", PORTELIA_READER_LIBRARY);
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  ratio_reporter reporter;
  // The empty reader first, then with a card lying on it.
  benchmark::RegisterBenchmark("floor_of_an_idle_poll", floor_of_an_idle_poll);
  benchmark::RegisterBenchmark("idle_poll", idle_poll);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double idle_paired = paired_ratio(2000);
  virtual_card_setup setup;
  setup.idm = {0x01, 0x2E, 0x00, 0x0A, 0xFF, 0x10, 0x9B, 0x7C};
  card = std::make_unique<virtual_felica_card>(pcscd.port(), setup);
  if (!wait_for_card_state(reader, true, std::chrono::seconds(5))) {
    std::fprintf(stderr, "pcscd never saw the card\n");
    return 1;
  }
  benchmark::ClearRegisteredBenchmarks();
  benchmark::RegisterBenchmark("floor_with_a_card", floor_with_a_card);
  benchmark::RegisterBenchmark("poll_with_a_card", poll_with_a_card);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double card_paired = paired_ratio(2000);
  benchmark::Shutdown();
  card.reset();
  bound.reset();

  reporter.print_ratio("idle poll", "idle_poll", "floor_of_an_idle_poll", 1.3);
  reporter.print_ratio("poll with a card", "poll_with_a_card", "floor_with_a_card", 1.3);
  std::printf("paired medians (2000 pairs): idle %.2f, with a card %.2f\n", idle_paired, card_paired);
  return 0;
}
