#include "office/office_period.h"

#include <cstdio>

#include "report/civil_time.h"
#include "report/month_close.h"

bool parse_month_text(const std::string& text, int* year, int* month) {
  if (text.size() != 7 || text[4] != '-') return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != 4 && (text[i] < '0' || text[i] > '9')) return false;
  const int y = std::stoi(text.substr(0, 4));
  const int m = std::stoi(text.substr(5, 2));
  if (y < 2000 || y > 2099 || m < 1 || m > 12) return false;
  *year = y;
  *month = m;
  return true;
}

std::string month_text(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

void month_holding(int64_t day, int closing_day, int* year, int* month) {
  int y, m, d;
  date_of_day(day, &y, &m, &d);
  if (closing_day > 0 && d > closing_day) {
    if (++m > 12) {
      m = 1;
      ++y;
    }
  }
  *year = y;
  *month = m;
}

report_command month_command(const office_site& site, int year, int month) {
  report_command command;
  command.folders = site.command.folders;
  command.settings_file = site.command.settings_file;
  command.month_year = year;
  command.month = month;
  return command;
}

void month_holding_now(const office_site& site, int* year, int* month) {
  month_settings office;
  std::vector<std::string> problems;
  read_office_settings(month_command(site, 2000, 1), &office, &problems);
  month_holding((civil_now() - office.day_starts) / seconds_per_day, office.closing_day, year, month);
}
