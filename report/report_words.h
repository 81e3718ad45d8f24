// How the report writes times, durations and flags (UTF-8), the same in the
// CSV, the page and the terminal.
#pragma once
#include <cstddef>
#include <cstdint>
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
