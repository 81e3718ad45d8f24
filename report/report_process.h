// What portelia-report asks of its process and the system where POSIX and
// Windows differ (posix_process.cpp, windows_process.cpp). Inside the report
// every text and every file name is UTF-8.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "storage/data_store.h"

// Held for the whole run of main. On Windows: standard output and error take
// bytes as they are (no LF to CR LF, so a CSV on standard output is the
// file's bytes), a console window shows them as UTF-8 (its output code page
// is switched to UTF-8 and put back at the end), and the data store takes
// UTF-8 file names. On POSIX it does nothing.
class report_process {
 public:
  report_process();
  ~report_process();
  report_process(const report_process&) = delete;
  report_process& operator=(const report_process&) = delete;

  // The arguments after the program's name, in UTF-8. On Windows they are
  // read from the UTF-16 command line, since main's come in the ANSI code
  // page, which cannot hold every name.
  std::vector<std::string> arguments(int argc, char** argv) const;

 private:
  unsigned console_code_page_ = 0;  // to put back; 0 when none was changed
  std::unique_ptr<data_store> names_;
};

// `when` broken down in the local time zone. false when it cannot be.
bool local_time(std::time_t when, std::tm* local);

// The system's message (UTF-8) for the last failed call of the data store.
std::string last_system_error();

// A number no other running process has now, for temporary file names.
long process_number();
