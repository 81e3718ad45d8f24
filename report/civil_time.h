// Times as the clock writes them: local wall-clock time with no zone, kept as
// seconds counted on the civil calendar from 1970-01-01 00:00 (every day has
// 86,400 seconds, so a stamp's date and hour read back unchanged).
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

constexpr int64_t seconds_per_day = 86400;

// Days from 1970-01-01 to the date; any proleptic Gregorian date.
int64_t days_from_date(int year, int month, int day);
// The date of a day number.
void date_of_day(int64_t day, int* year, int* month, int* day_of_month);

// Reads "YYYY/MM/DD hh:mm:ss" exactly (19 bytes) into `seconds`. Returns false
// for anything else, an impossible date or a time past 23:59:59 included.
bool parse_stamp(std::string_view text, int64_t* seconds);
// Reads the stamps of a file, one after another, the same as parse_stamp.
// Lines of one date follow each other, so the date read last is kept and its
// day number reused when the next stamp starts with the same ten bytes.
// (read is inline, below: a log has a line for each call.)
class stamp_reader {
 public:
  bool read(std::string_view text, int64_t* seconds);

 private:
  // Reads the date of `text` (a stamp of the right length) into `day_`;
  // false when it is not one.
  bool read_date(std::string_view text);

  bool known_ = false;  // whether a date has been read
  // "YYYY/MM/DD" of `day_`, its first eight bytes and its last two.
  uint64_t date_head_ = 0;
  uint16_t date_tail_ = 0;
  int64_t day_ = 0;
};

// Reads "YYYY-MM-DD" (or with '/') into a day number; false when it is not one.
bool parse_date(std::string_view text, int64_t* day);
// Reads "YYYY-MM" into the first and last day numbers of that month.
bool parse_month(std::string_view text, int64_t* first_day, int64_t* last_day);
// Reads "HH:MM" (hours 0..99) into seconds; false when it is not one.
bool parse_clock(std::string_view text, int64_t* seconds);

// "YYYY/MM/DD" of a day number, "YYYY/MM/DD hh:mm:ss" of a time.
std::string date_text(int64_t day);
std::string stamp_text(int64_t seconds);

// The time `unix_seconds` (since 1970 UTC) in the local time zone, as civil
// seconds. false when the system cannot break it down.
bool local_civil_seconds(int64_t unix_seconds, int64_t* civil);
// The weekday of a day number, 0 for Sunday. (Inline: the payroll rules
// ask it for every part of every stay.)
inline int weekday_of(int64_t day) { return static_cast<int>(((day % 7) + 11) % 7); }

inline bool stamp_reader::read(std::string_view text, int64_t* seconds) {
  if (text.size() != 19 || text[10] != ' ') return false;
  // The date compared as two words; the time "hh:mm:ss" read as one.
  uint64_t head, time;
  uint16_t tail;
  std::memcpy(&head, text.data(), sizeof head);
  std::memcpy(&tail, text.data() + sizeof head, sizeof tail);
  if ((!known_ || head != date_head_ || tail != date_tail_) && !read_date(text)) return false;
  std::memcpy(&time, text.data() + 11, sizeof time);
  if constexpr (std::endian::native != std::endian::little) time = __builtin_bswap64(time);
  // Bytes 0, 1, 3, 4, 6 and 7 (the first in the lowest) must be digits, 2
  // and 5 colons: a digit is 0x30..0x39, which stays 0x3? when 6 is added.
  constexpr uint64_t digits = 0xFFFF00FFFF00FFFFu, highs = 0xF0F0F0F0F0F0F0F0u & digits;
  constexpr uint64_t threes = 0x3030303030303030u & digits, colons = 0x00003A00003A0000u;
  if ((time & ~digits) != colons || (time & highs) != threes || ((time + 0x0606060606060606u) & highs) != threes)
    return false;
  const auto at = [&](int byte) { return static_cast<int64_t>((time >> (8 * byte)) & 0x0F); };
  const int64_t h = at(0) * 10 + at(1), mi = at(3) * 10 + at(4), sec = at(6) * 10 + at(7);
  if (h > 23 || mi > 59 || sec > 59) return false;
  *seconds = day_ * seconds_per_day + h * 3600 + mi * 60 + sec;
  return true;
}
