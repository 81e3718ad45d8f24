// A console reporter that also keeps each benchmark's real time per
// iteration (the median when runs are repeated), so that a benchmark program
// can print its ratio against the floor measured in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  ratio_reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        times[name_of(run)] = run.GetAdjustedRealTime();
        const auto real = run.counters.find("real_ratio");
        const auto cpu = run.counters.find("cpu_ratio");
        if (real != run.counters.end() && cpu != run.counters.end()) {
          turn_ratios[name_of(run)] = {real->second.value, cpu->second.value};
        }
        const auto cpu_s = run.counters.find("cpu_s");
        if (cpu_s != run.counters.end()) turn_cpu[name_of(run)] = cpu_s->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // "function" or "function/argument" of a run.
  static std::string name_of(const Run& run) {
    const std::string& args = run.run_name.args;
    return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
  }
  // Prints "<what> / floor = R (goal: at most G) met" (or NOT MET) from the
  // real times of `measured` and `floor`; nothing when either did not run.
  void print_ratio(const char* what, const std::string& measured, const std::string& floor,
                   double goal) const {
    const auto m = times.find(measured);
    const auto f = times.find(floor);
    if (m == times.end() || f == times.end()) return;
    const double ratio = m->second / f->second;
    std::printf("%s / floor = %.2f (goal: at most %.2f) %s\n", what, ratio, goal,
                ratio <= goal ? "met" : "NOT MET");
  }

  // Prints "<measured> / its floor, in turns: real R, cpu C (goal: at most
  // G)" and whether the goal is met in both, one or neither, from the ratios
  // in_turns counted; nothing when the benchmark did not run. On a machine
  // shared with other work the real time of both sides waits for the
  // processor; processor time is disturbed less.
  void print_turns(const std::string& measured, double goal) const {
    const auto found = turn_ratios.find(measured);
    if (found == turn_ratios.end()) return;
    const auto [real, cpu] = found->second;
    const int met = (real <= goal ? 1 : 0) + (cpu <= goal ? 1 : 0);
    std::printf("%-17s / its floor, in turns: real %5.2f, cpu %5.2f (goal: at most %.2f) %s\n", measured.c_str(), real,
                cpu, goal, met == 2 ? "met" : met == 1 ? "met in one" : "NOT MET");
  }

  // Prints "<large> per unit / <small> per unit: real R, cpu C (goal: at
  // most G)" and whether the goal is met in both, one or neither: how much
  // the time of one unit (a line, a card) grows from `small_units` to
  // `large_units`, from the measured steps of two in_turns benchmarks;
  // nothing when either did not run.
  void print_growth(const std::string& small, double small_units, const std::string& large, double large_units,
                    double goal) const {
    const auto small_real = times.find(small), large_real = times.find(large);
    const auto small_cpu = turn_cpu.find(small), large_cpu = turn_cpu.find(large);
    if (small_real == times.end() || large_real == times.end() || small_cpu == turn_cpu.end() ||
        large_cpu == turn_cpu.end())
      return;
    const double real = (large_real->second / large_units) / (small_real->second / small_units);
    const double cpu = (large_cpu->second / large_units) / (small_cpu->second / small_units);
    const int met = (real <= goal ? 1 : 0) + (cpu <= goal ? 1 : 0);
    std::printf("%s per unit / %s per unit: real %5.2f, cpu %5.2f (goal: at most %.2f) %s\n", large.c_str(),
                small.c_str(), real, cpu, goal, met == 2 ? "met" : met == 1 ? "met in one" : "NOT MET");
  }

  // Real time per iteration by benchmark function name (with its argument,
  // if it has one).
  std::map<std::string, double> times;
  // The real and processor time ratios of benchmarks run with in_turns
  // (in_turns.h), by name.
  std::map<std::string, std::pair<double, double>> turn_ratios;
  // The measured step's processor seconds per iteration of benchmarks run
  // with in_turns, by name.
  std::map<std::string, double> turn_cpu;
};
