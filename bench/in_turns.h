// A figure and its floor measured in turns: each iteration runs one step of
// the floor, then one step of the figure, each timed on its own. A stretch in
// which the disk or the machine is slower slows both alike, so their ratio
// holds where two benchmarks run one after the other would drift apart.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>


namespace bench_detail {

struct moment {
  double real;
  double cpu;
};

inline double seconds_of(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline moment now() { return {seconds_of(CLOCK_MONOTONIC), seconds_of(CLOCK_PROCESS_CPUTIME_ID)}; }

}  // namespace bench_detail

// Runs `floor` and `measured` in turns for the benchmark's iterations. The
// iteration time is the measured step's (register the benchmark with
// UseManualTime); the counters give per iteration the floor's real and
// processor seconds (floor_s, floor_cpu_s), the measured step's processor
// seconds (cpu_s), and the ratios real_ratio and cpu_ratio, which
// ratio_reporter prints.
template <class Floor, class Measured>
void in_turns(benchmark::State& state, Floor&& floor, Measured&& measured) {
  bench_detail::moment floor_total{0, 0};
  bench_detail::moment measured_total{0, 0};
  for (auto _ : state) {
    const bench_detail::moment a = bench_detail::now();
    floor();
    const bench_detail::moment b = bench_detail::now();
    measured();
    const bench_detail::moment c = bench_detail::now();
    floor_total.real += b.real - a.real;
    floor_total.cpu += b.cpu - a.cpu;
    measured_total.real += c.real - b.real;
    measured_total.cpu += c.cpu - b.cpu;
    state.SetIterationTime(c.real - b.real);
  }
  if (state.iterations() == 0 || floor_total.real <= 0 || floor_total.cpu <= 0) return;
  using counter = benchmark::Counter;
  state.counters["floor_s"] = counter(floor_total.real, counter::kAvgIterations);
  state.counters["floor_cpu_s"] = counter(floor_total.cpu, counter::kAvgIterations);
  state.counters["cpu_s"] = counter(measured_total.cpu, counter::kAvgIterations);
  state.counters["real_ratio"] = measured_total.real / floor_total.real;
  state.counters["cpu_ratio"] = measured_total.cpu / floor_total.cpu;
}
