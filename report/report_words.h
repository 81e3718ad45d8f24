// How the report writes times, durations and flags (UTF-8), the same in the
// CSV, the page and the terminal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "report/work_days.h"

// "HH:MM" of a time on work day `day`, counted from that date's midnight, so
// 02:10 the next morning reads "26:10"; "" for -1.
void append_clock(std::string* out, int64_t day, int64_t time);
// "H:MM" of whole minutes of a duration in seconds; "" for -1.
void append_duration(std::string* out, int64_t seconds);
// Decimal hours of the same whole minutes, two places ("8.50"); "" for -1.
void append_hours(std::string* out, int64_t seconds);
// The same written into a buffer at `at`, which has room for `words_room`
// bytes; each returns the end of what it wrote.
// (They are inline, below: a day table calls them a dozen times a row.)
constexpr size_t words_room = 64;
char* put_clock(char* at, int64_t day, int64_t time);
char* put_duration(char* at, int64_t seconds);
char* put_hours(char* at, int64_t seconds);
// The decimal digits of a number.
char* put_count(char* at, int64_t value);
// "退室忘れ(in_out.txt 12行)" and the like, several joined by "、"; the
// files are named as line_text names them.
std::string flag_words(const work_log& log, const work_day& day);
// The same of one flag.
std::string flag_words(const work_log& log, const day_flag& flag);
// "corrections.txt 3行" for each correction, joined by "、".
std::string correction_words(const work_log& log, const work_day& day);
// The short name of a flag kind.
const char* flag_name(flag_kind kind);

namespace words_detail {

// "00" to "99".
inline constexpr char two_digits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `value` with at least `width` digits at `at` (room for 24 bytes);
// returns the end.
inline char* put_number(char* at, int64_t value, int width) {
  if (value < 0) {
    *at++ = '-';
    value = -value;
  }
  char digits[24];
  char* d = digits + sizeof digits;
  do {
    *--d = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int pad = width - static_cast<int>(digits + sizeof digits - d); pad > 0; --pad) *at++ = '0';
  while (d < digits + sizeof digits) *at++ = *d++;
  return at;
}

// Writes 0..99 as two digits.
inline char* put_two(char* at, int64_t value) {
  std::memcpy(at, two_digits + 2 * value, 2);
  return at + 2;
}

// Writes "<a><separator><b>", `a` with at least `a_width` (1 or 2) digits,
// `b` (0..99) with two. Most times and durations take the short way.
inline char* put_pair(char* at, int64_t a, int a_width, char separator, int64_t b) {
  if (a >= 10 && a < 100) at = put_two(at, a);
  else if (a >= 0 && a < 10) at = a_width == 2 ? put_two(at, a) : (*at = static_cast<char>('0' + a), at + 1);
  else at = put_number(at, a, a_width);
  *at++ = separator;
  return b >= 0 && b < 100 ? put_two(at, b) : put_number(at, b, 2);
}

}  // namespace words_detail

inline char* put_clock(char* at, int64_t day, int64_t time) {
  if (time < 0) return at;
  const int64_t minutes = (time - day * 86400) / 60;
  return words_detail::put_pair(at, minutes / 60, 2, ':', minutes % 60);
}

inline char* put_duration(char* at, int64_t seconds) {
  if (seconds < 0) return at;
  if (seconds < 60) {
    // Most payroll cells of a day are empty: 60時間超, 深夜, 法定休日労働.
    std::memcpy(at, "0:00", 4);
    return at + 4;
  }
  const int64_t minutes = seconds / 60;
  return words_detail::put_pair(at, minutes / 60, 1, ':', minutes % 60);
}

inline char* put_hours(char* at, int64_t seconds) {
  if (seconds < 0) return at;
  const int64_t hundredths = (seconds / 60 * 100 + 30) / 60;
  return words_detail::put_pair(at, hundredths / 100, 1, '.', hundredths % 100);
}

inline char* put_count(char* at, int64_t value) {
  if (value >= 0 && value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  return words_detail::put_number(at, value, 1);
}
