#include "report/civil_time.h"

#include <cstdio>
#include <cstring>

namespace {

// Howard Hinnant's days_from_civil and civil_from_days.
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

bool digits(std::string_view text, size_t at, size_t count, int* value) {
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

bool valid_date(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

}  // namespace

int64_t days_from_date(int year, int month, int day) { return days_from_civil(year, month, day); }

void date_of_day(int64_t z, int* year, int* month, int* day_of_month) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = static_cast<int>(m);
  *day_of_month = static_cast<int>(d);
}

bool stamp_reader::read_date(std::string_view text) {
  int y, mo, d;
  if (text[4] != '/' || text[7] != '/' || !digits(text, 0, 4, &y) || !digits(text, 5, 2, &mo) ||
      !digits(text, 8, 2, &d) || !valid_date(y, mo, d))
    return false;
  std::memcpy(&date_head_, text.data(), sizeof date_head_);
  std::memcpy(&date_tail_, text.data() + sizeof date_head_, sizeof date_tail_);
  known_ = true;
  day_ = days_from_civil(y, mo, d);
  return true;
}

bool parse_stamp(std::string_view text, int64_t* seconds) { return stamp_reader().read(text, seconds); }

bool parse_date(std::string_view text, int64_t* day) {
  if (text.size() != 10 || text[4] != text[7] || (text[4] != '-' && text[4] != '/')) return false;
  int y, m, d;
  if (!digits(text, 0, 4, &y) || !digits(text, 5, 2, &m) || !digits(text, 8, 2, &d)) return false;
  if (!valid_date(y, m, d)) return false;
  *day = days_from_civil(y, m, d);
  return true;
}

bool parse_month(std::string_view text, int64_t* first_day, int64_t* last_day) {
  if (text.size() != 7 || (text[4] != '-' && text[4] != '/')) return false;
  int y, m;
  if (!digits(text, 0, 4, &y) || !digits(text, 5, 2, &m) || m < 1 || m > 12) return false;
  *first_day = days_from_civil(y, m, 1);
  *last_day = *first_day + days_in_month(y, m) - 1;
  return true;
}

bool parse_clock(std::string_view text, int64_t* seconds) {
  if (text.size() != 5 || text[2] != ':') return false;
  int h, m;
  if (!digits(text, 0, 2, &h) || !digits(text, 3, 2, &m) || m > 59) return false;
  *seconds = h * 3600 + m * 60;
  return true;
}

std::string date_text(int64_t day) {
  int y, m, d;
  date_of_day(day, &y, &m, &d);
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", y, m, d);
  return text;
}

std::string stamp_text(int64_t seconds) {
  const int64_t day = (seconds >= 0 ? seconds : seconds - seconds_per_day + 1) / seconds_per_day;
  const int64_t in_day = seconds - day * seconds_per_day;
  char text[32];
  std::snprintf(text, sizeof text, " %02d:%02d:%02d", static_cast<int>(in_day / 3600),
                static_cast<int>(in_day / 60 % 60), static_cast<int>(in_day % 60));
  return date_text(day) + text;
}
