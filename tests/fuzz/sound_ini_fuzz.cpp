// sound.ini's reader against the C library's reading of the same rule:
// blanks, an optional sign, digits, within 32 bits; else no mode.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/sound_ini.h"
#include "tests/fuzz/memory_store.h"
#include "tests/fuzz/number_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_store store;
  const std::string text(reinterpret_cast<const char*>(data), size);
  store.files["sound.ini"] = text;
  set_data_store(&store);
  int32_t mode = 12345;
  const bool read = sound_ini_read(&mode);

  long long value = 0;
  const bool expected = model_number(text.substr(0, 1 << 16).c_str(), &value);
  set_data_store(nullptr);
  // Blanks that fill the whole first 64 KiB leave no number to read.
  if (read != expected || (read && mode != value) || (!read && mode != 12345)) std::abort();
  return 0;
}
