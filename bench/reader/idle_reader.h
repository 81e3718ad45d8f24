// What the reader benchmarks that time read_card_idm share: a reader with no
// card, reached through the built library, and the benchmark of one read.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "reader/reader.h"
#include "readerlib/backends/emulated/reader_file.h"
#include "tests/support/temp_folder.h"

// Sets the environment (restored by `folder`) so that the reader layer loads
// the library built in PORTELIA_COMMON_FOLDER with reader kind `kind`, whose
// emulated reader file in `folder` holds no card. The file's path, or empty
// (said on stderr) when it could not be written.
inline std::string prepare_idle_reader(temp_folder& folder, const char* kind) {
  const std::string state_path = (folder / "reader.state").string();
  folder.set_env("PORTELIA_EMULATED_READER", state_path);
  folder.set_env("CommonProgramFiles", PORTELIA_COMMON_FOLDER);
  folder.set_env("PORTELIA_READER", kind);
  if (!save_emulated_reader(state_path, emulated_reader{}, nullptr)) {
    std::fprintf(stderr, "can not write %s\n", state_path.c_str());
    return {};
  }
  return state_path;
}

// read_card_idm (bind, connect, poll, release) on the idle reader; skipped
// with an error when a card answered.
inline void idle_read_card_idm(benchmark::State& state) {
  char text[1024] = {};
  for (auto _ : state) benchmark::DoNotOptimize(read_card_idm(text));
  if (std::string(text) != "ERROR000000") state.SkipWithError("the reader was not idle");
}
