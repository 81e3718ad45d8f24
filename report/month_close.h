// The month close in process: the settings, the data folders read as one
// office, and every figure of a period, as portelia-report and the office
// page both need them. What it returns is all the outputs are made from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/month_settings.h"
#include "report/command_line.h"
#include "report/data_folder.h"
#include "report/html_page.h"
#include "report/payroll_table.h"
#include "report/work_days.h"

struct month_close {
  report_command command;  // with portelia.ini's closing day and day start applied
  month_settings office;
  report_input input;
  report_settings settings;  // the period's own first day (the context week left out)
  work_day_list list;        // the period's days
  payroll_sheet sheet;
  std::vector<person_total> totals;
};

enum class close_status { done, unreadable, bad_settings };

// Reads portelia.ini (the command's --settings file, else the first folder's,
// which may be missing) into `settings`. `unreadable` when the file cannot be
// read, `bad_settings` when a line is bad; each problem is a line of
// `problems` (UTF-8).
close_status read_office_settings(const report_command& command, month_settings* settings,
                                  std::vector<std::string>* problems);

// Closes the period of `command` at local civil time `now`: reads the
// settings and the folders and lays out the days and the payroll figures.
// On failure `problems` says why, one line each (UTF-8). Lines skipped while
// reading are in close->input.skipped.
close_status close_month(const report_command& command, int64_t now, month_close* close,
                         std::vector<std::string>* problems);

// The outputs of a close, byte for byte what portelia-report writes.
std::string close_day_table_csv(const month_close& close, bool utf8);
std::string close_month_table_csv(const month_close& close, bool utf8);
std::string close_payroll_csv(const month_close& close, bool utf8);
std::string close_html_page(const month_close& close);
// The period as the page and the summary name it ("記録のある全期間" without bounds).
page_period close_period(const month_close& close);
