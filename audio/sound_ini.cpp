#include "audio/sound_ini.h"

#include <climits>
#include <cstdio>
#include <string>

#include "storage/data_store.h"
#include "storage/file_replace.h"
#include "storage/text_scan.h"

namespace {
constexpr const char* file_name = "sound.ini";
}  // namespace

bool sound_ini_read(int32_t* mode) {
  // The mode's digits come within the first few bytes of a file the clock
  // wrote; blanks before them are read for as long as they last.
  std::string text;
  if (data_files().read(file_name, 0, 1 << 16, &text, nullptr) != read_status::done) return false;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end && is_blank_byte(static_cast<unsigned char>(*p))) ++p;
  const char* number = p;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  while (p != end && *p >= '0' && *p <= '9') ++p;
  int64_t value = 0;
  if (!parse_decimal(number, p, INT32_MIN, INT32_MAX, &value)) return false;
  *mode = static_cast<int32_t>(value);
  return true;
}

bool sound_ini_write(int32_t mode) {
  char line[16];
  const int size = std::snprintf(line, sizeof line, "%d\r\n", static_cast<int>(mode));
  return replace_file(data_files(), file_name, staged_name(file_name).c_str(), line,
                      static_cast<size_t>(size));
}

void sound_ini_leftover_remove() { data_files().remove(staged_name(file_name).c_str()); }
