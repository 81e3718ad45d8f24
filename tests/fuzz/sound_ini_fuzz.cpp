// sound.ini's reader against the C library's reading of the same rule:
// blanks, an optional sign, digits, within 32 bits; else no mode.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/sound_ini.h"
#include "tests/fuzz/memory_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_store store;
  const std::string text(reinterpret_cast<const char*>(data), size);
  store.files["sound.ini"] = text;
  set_data_store(&store);
  int32_t mode = 12345;
  const bool read = sound_ini_read(&mode);

  const std::string front = text.substr(0, 1 << 16);
  const char* p = front.c_str();
  while (*p == ' ' || (*p >= 0x09 && *p <= 0x0D)) ++p;
  const char* digits = *p == '+' || *p == '-' ? p + 1 : p;
  bool expected = *digits >= '0' && *digits <= '9';
  errno = 0;
  const long long value = std::strtoll(p, nullptr, 10);
  expected = expected && errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
  set_data_store(nullptr);
  // Blanks that fill the whole first 64 KiB leave no number to read.
  if (read != expected || (read && mode != value) || (!read && mode != 12345)) std::abort();
  return 0;
}
