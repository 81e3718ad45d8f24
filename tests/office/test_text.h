// Texts and times the office tests write into their data folders.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "formats/text_code.h"

// `utf8` as Shift-JIS bytes; a text Shift-JIS cannot hold fails the test.
inline std::string sjis(const std::string& utf8) {
  std::string bytes;
  EXPECT_TRUE(sjis_from_utf8(utf8, &bytes)) << utf8;
  return bytes;
}

// Seconds since 1970 of a UTC date and time (the tests' stamps are UTC).
inline int64_t utc(int year, int month, int day, int hour, int minute) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  return timegm(&parts);
}
