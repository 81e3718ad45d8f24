#include "report/month_close.h"

#include <algorithm>

#include "formats/data_files.h"
#include "report/civil_time.h"
#include "report/csv_tables.h"
#include "report/work_calendar.h"

namespace {

// A time stamp earlier than the one above it by more than this is a clock
// set back; less is left to the seconds a card event takes.
constexpr int64_t clock_slack = 5 * 60;

}  // namespace

close_status read_office_settings(const report_command& c, month_settings* settings,
                                  std::vector<std::string>* problems) {
  const std::string path = c.settings_file.empty() ? data_file_path(c.folders.front(), settings_file_name) : c.settings_file;
  std::string bytes;
  const read_status read = read_data_file(path.c_str(), &bytes);
  if (read == read_status::missing && c.settings_file.empty()) return close_status::done;
  if (read != read_status::done) {
    problems->push_back(path + (read == read_status::missing ? " がありません" : " を読めません"));
    return close_status::unreadable;
  }
  std::vector<settings_problem> found;
  *settings = read_month_settings(bytes, &found);
  for (const settings_problem& p : found) problems->push_back(settings_problem_text(path, p));
  return found.empty() ? close_status::done : close_status::bad_settings;
}

close_status close_month(const report_command& command, int64_t now, month_close* close,
                         std::vector<std::string>* problems) {
  report_command& c = close->command;
  c = command;
  const close_status read = read_office_settings(c, &close->office, problems);
  if (read != close_status::done) return read;
  const month_settings& office = close->office;
  if (c.closing_day >= 0) close->office.closing_day = c.closing_day;
  if (!c.has_day_starts) c.settings.day_starts = office.day_starts;
  resolve_month(office.closing_day, &c);

  std::string error;
  if (!read_data_folders(c.folders, clock_slack, &close->input, &error)) {
    problems->push_back(error);
    return close_status::unreadable;
  }
  const work_log& log = close->input.log;
  report_settings& settings = close->settings;
  settings = c.settings;
  settings.now = now;
  settings.office = office;
  // The days of the first week before the period count toward its weekly
  // limit: they are read as context and then left out.
  const int64_t first_day = settings.first_day;
  if (first_day != INT64_MIN) settings.first_day = week_first_day(first_day, office.week_starts);
  close->list = work_days(log, settings);
  close->sheet = payroll_sheet_of(log, close->list, office, first_day);
  std::vector<work_day>& days = close->list.days;
  const auto context =
      std::find_if(days.begin(), days.end(), [&](const work_day& d) { return d.day >= first_day; }) - days.begin();
  days.erase(days.begin(), days.begin() + context);
  close->sheet.days.erase(close->sheet.days.begin(), close->sheet.days.begin() + context);
  settings.first_day = first_day;
  close->totals = person_totals(log, days);
  return close_status::done;
}

std::string close_day_table_csv(const month_close& close, bool utf8) {
  return day_table_csv(close.input.log, close.list.days, close.sheet, utf8);
}

std::string close_month_table_csv(const month_close& close, bool utf8) {
  return month_table_csv(close.input.log, close.totals, utf8);
}

std::string close_payroll_csv(const month_close& close, bool utf8) {
  return payroll_csv(close.input.log, close.sheet, utf8);
}

page_period close_period(const month_close& close) {
  const report_command& c = close.command;
  page_period period{c.period_title.empty() ? "記録のある全期間" : c.period_title, close.settings.first_day,
                     close.settings.last_day, close.settings.day_starts};
  const std::vector<work_day>& days = close.list.days;
  if (c.period_title.empty() && !days.empty()) {
    period.first_day = days.front().day;
    period.last_day = days.back().day;
    period.title = date_text(period.first_day) + "〜" + date_text(period.last_day);
  }
  return period;
}

std::string close_html_page(const month_close& close) {
  return html_page(close.input.log, close.list, close.totals, close_period(close));
}
