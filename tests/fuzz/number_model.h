// The C library's reading of a number as the data files write it: blanks
// (0x09-0x0D, 0x20, the C locale's white space), an optional sign, digits.
// The model the fuzz targets check the program's readers against.
#pragma once
#include <cerrno>
#include <climits>
#include <cstdlib>

// Reads the number at the front of the NUL-terminated `text` into `value`;
// false when no digit follows the blanks and sign, or it is beyond 32 bits.
inline bool model_number(const char* text, long long* value) {
  while (*text == ' ' || (*text >= 0x09 && *text <= 0x0D)) ++text;
  const char* digits = *text == '+' || *text == '-' ? text + 1 : text;
  if (*digits < '0' || *digits > '9') return false;
  errno = 0;
  *value = std::strtoll(text, nullptr, 10);
  return errno == 0 && *value >= INT32_MIN && *value <= INT32_MAX;
}
