// The command line of portelia-report.
#pragma once
#include <string>
#include <vector>

#include "report/corrections.h"
#include "report/work_days.h"

struct report_command {
  bool help = false;
  bool version = false;
  bool correct = false;  // "correct": record a correction (one folder only)
  std::vector<std::string> folders = {"."};  // read as one office
  report_settings settings;
  std::string period_title;  // UTF-8; empty: the whole log, or a month not yet resolved
  int month_year = 0, month = 0;  // --month, resolved by resolve_month once the closing day is known
  bool has_day_starts = false;    // --day-starts given: it overrides portelia.ini
  int closing_day = -1;           // --closing-day, -1 when not given
  std::string settings_file;      // --settings; empty: portelia.ini of the first folder
  std::string csv, totals, html, payroll;  // output files; "-" is standard output
  bool utf8 = false;
  // For "correct"; texts in UTF-8 as typed.
  correction fix;
  bool has_add = false, has_void = false, has_time = false;
};

// Reads the arguments after the program name. Returns false with a message
// (UTF-8) when they are not a valid command.
bool parse_command_line(int argc, const char* const* argv, report_command* command, std::string* error);

// Sets the period of --month, closing on `closing_day` (0: the month's end;
// else 1..28): the day after the previous month's closing day through the
// closing day, and its title. Does nothing without --month.
void resolve_month(int closing_day, report_command* command);

// The usage text (UTF-8), ending in a line end.
const char* usage_text();
