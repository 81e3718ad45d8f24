// The emulated reader's file: whatever it holds, a state that loads is
// written back as text that loads to the same state and is written the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "readerlib/backends/emulated/reader_file.h"
#include "tests/fuzz/memory_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_store store;
  store.files["/reader.state"] = std::string(reinterpret_cast<const char*>(data), size);
  set_data_store(&store);
  std::string error;
  std::optional<emulated_reader> state = load_emulated_reader("/reader.state", &error);
  set_data_store(nullptr);
  if (!state) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::string text = format_emulated_reader(*state);
  std::optional<emulated_reader> again = parse_emulated_reader(text, &error);
  if (!again || format_emulated_reader(*again) != text) std::abort();
  return 0;
}
