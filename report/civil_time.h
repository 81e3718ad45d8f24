// Times as the clock writes them: local wall-clock time with no zone, kept as
// seconds counted on the civil calendar from 1970-01-01 00:00 (every day has
// 86,400 seconds, so a stamp's date and hour read back unchanged).
#pragma once
#include <cstdint>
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
class stamp_reader {
 public:
  bool read(std::string_view text, int64_t* seconds);

 private:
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
// The weekday of a day number, 0 for Sunday. (Inline: the payroll rules
// ask it for every part of every stay.)
inline int weekday_of(int64_t day) { return static_cast<int>(((day % 7) + 11) % 7); }
