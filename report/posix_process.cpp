// portelia-report's process on POSIX: arguments and file names are already
// the bytes the user typed (UTF-8 on every system the report runs on).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "report/report_process.h"

report_process::report_process() = default;
report_process::~report_process() = default;

std::vector<std::string> report_process::arguments(int argc, char** argv) const {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool local_time(std::time_t when, std::tm* local) { return localtime_r(&when, local) != nullptr; }

std::string last_system_error() { return std::strerror(errno); }

long process_number() { return static_cast<long>(getpid()); }
