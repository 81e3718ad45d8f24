#include "report/holidays.h"

#include <algorithm>

#include "report/civil_time.h"

namespace {

constexpr int first_year = 2000;
constexpr int last_year = 2099;

// The `nth` Monday of a month (1 for the first).
int64_t nth_monday(int year, int month, int nth) {
  const int64_t first = days_from_date(year, month, 1);
  return first + (8 - weekday_of(first)) % 7 + 7 * (nth - 1);
}

// The equinox formulas, valid 1980-2099, in millionths of a day so that no
// floating-point rounding can move a day: floor(base + 0.242194 (Y - 1980)
// - floor((Y - 1980) / 4)).
int equinox_day(int year, int64_t base_millionths) {
  const int64_t n = year - 1980;
  return static_cast<int>((base_millionths + 242194 * n - 1000000 * (n / 4)) / 1000000);
}

// The days the law names (国民の祝日), before substitute and citizens' days.
std::vector<int64_t> named_days(int year) {
  std::vector<int64_t> days;
  const auto on = [&](int month, int day) { days.push_back(days_from_date(year, month, day)); };
  on(1, 1);
  days.push_back(nth_monday(year, 1, 2));
  on(2, 11);
  if (year >= 2020) on(2, 23);
  if (year <= 2018) on(12, 23);
  on(3, equinox_day(year, 20843100));
  on(4, 29);
  on(5, 3);
  if (year >= 2007) on(5, 4);  // before, only as a citizens' holiday
  on(5, 5);
  if (year == 2020) {
    on(7, 23), on(7, 24), on(8, 10);  // Marine Day, Sports Day, Mountain Day moved
  } else if (year == 2021) {
    on(7, 22), on(7, 23), on(8, 8);
  } else {
    if (year <= 2002)
      on(7, 20);
    else
      days.push_back(nth_monday(year, 7, 3));
    days.push_back(nth_monday(year, 10, 2));
    if (year >= 2016) on(8, 11);
  }
  if (year <= 2002)
    on(9, 15);
  else
    days.push_back(nth_monday(year, 9, 3));
  on(9, equinox_day(year, 23248800));
  on(11, 3);
  on(11, 23);
  if (year == 2019) on(4, 30), on(5, 1), on(5, 2), on(10, 22);  // the enthronement
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days;
}

}  // namespace

std::vector<int64_t> national_holidays(int year) {
  if (year < first_year || year > last_year) return {};
  const std::vector<int64_t> named = named_days(year);
  const auto named_day = [&](int64_t day) { return std::binary_search(named.begin(), named.end(), day); };
  std::vector<int64_t> days = named;
  for (const int64_t day : named) {
    if (weekday_of(day) != 0) continue;
    // A named day on a Sunday: from 2007 the next day that is not a named
    // day is off; before, only the Monday after, and only when it is not one.
    int64_t next = day + 1;
    if (year >= 2007) {
      while (named_day(next)) ++next;
    } else if (named_day(next)) {
      continue;
    }
    days.push_back(next);
  }
  // A day between two named days; until 2006 not a Sunday nor a substitute.
  for (size_t i = 0; i + 1 < named.size(); ++i) {
    const int64_t between = named[i] + 1;
    if (named[i + 1] != between + 1) continue;
    if (year <= 2006 && (weekday_of(between) == 0 || std::count(days.begin(), days.end(), between))) continue;
    days.push_back(between);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days;
}

bool is_national_holiday(int64_t day) {
  // Every day of 2000 to 2099 marked once and never changed: a month close
  // asks about each day of each person, and working out a year's list costs
  // some thousand times a look-up.
  struct marks {
    int64_t first;
    std::vector<bool> holiday;  // by day from `first`
  };
  static const marks calendar = [] {
    marks m{days_from_date(first_year, 1, 1), {}};
    m.holiday.assign(static_cast<size_t>(days_from_date(last_year + 1, 1, 1) - m.first), false);
    for (int year = first_year; year <= last_year; ++year)
      for (const int64_t each : national_holidays(year)) m.holiday[static_cast<size_t>(each - m.first)] = true;
    return m;
  }();
  const int64_t at = day - calendar.first;
  return at >= 0 && at < static_cast<int64_t>(calendar.holiday.size()) && calendar.holiday[static_cast<size_t>(at)];
}

bool is_national_holiday(int year, int month, int day) {
  return is_national_holiday(days_from_date(year, month, day));
}
