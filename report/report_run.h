// What portelia-report does once its command line is read.
#pragma once
#include <cstdint>
#include <cstdio>

#include "report/command_line.h"

// Makes the report: reads portelia.ini and the data folders, writes the
// outputs asked for and, unless one of them goes to `out`, a short summary
// to `out`. Skipped lines and errors go to `err`. `now` is the current local
// time in civil seconds. Returns the exit status: 0; 1 when a folder's
// in_out.txt or another file is missing or unreadable, or an output could not
// be written (each whole or absent); 2 when portelia.ini has a bad line or an
// output would go into a data folder (the usage then follows).
int run_report(const report_command& command, int64_t now, std::FILE* out, std::FILE* err);

// Records the command's correction in the folder's corrections.txt, stamped
// `now`. Returns 0, 1 when the folder's files cannot be read or written, or
// 2 when the correction cannot be made (a name Shift-JIS cannot hold, a
// voided line that is not a movement).
int run_correct(const report_command& command, int64_t now, std::FILE* out, std::FILE* err);
