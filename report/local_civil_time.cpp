// Kept apart from civil_time.cpp, which is pure arithmetic: this one asks
// the system for its time zone (report_process.h).
#include <ctime>

#include "report/civil_time.h"
#include "report/report_process.h"

bool local_civil_seconds(int64_t unix_seconds, int64_t* civil) {
  std::tm local{};
  if (!local_time(static_cast<std::time_t>(unix_seconds), &local)) return false;
  *civil = days_from_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * seconds_per_day +
           local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return true;
}
