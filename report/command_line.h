// The command line of portelia-report.
#pragma once
#include <string>

#include "report/corrections.h"
#include "report/work_days.h"

struct report_command {
  bool help = false;
  bool version = false;
  bool correct = false;  // "correct": record a correction
  std::string folder = ".";
  report_settings settings;
  std::string period_title;  // UTF-8; empty: the whole log
  std::string csv, totals, html;  // output files; "-" is standard output
  bool utf8 = false;
  // For "correct"; texts in UTF-8 as typed.
  correction fix;
  bool has_add = false, has_void = false, has_time = false;
};

// Reads the arguments after the program name. Returns false with a message
// (UTF-8) when they are not a valid command.
bool parse_command_line(int argc, const char* const* argv, report_command* command, std::string* error);

// The usage text (UTF-8), ending in a line end.
const char* usage_text();
