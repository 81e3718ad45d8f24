#include "tests/support/data_lines.h"

#include <cstdio>
#include <ctime>

std::string stamp_utc(int64_t unix_seconds) {
  const time_t t = static_cast<time_t>(unix_seconds);
  struct tm parts;
  gmtime_r(&t, &parts);
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", 2000 + parts.tm_year % 100,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::string roster_line(const std::string& idm, int64_t time, const std::string& name) {
  return idm + " " + std::to_string(time) + " " + name + "\r\n";
}

std::string log_line(int64_t time, const std::string& label, const std::string& name) {
  return stamp_utc(time) + " " + label + " " + name + "\r\n";
}
