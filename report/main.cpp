// portelia-report: working hours from the clock's movement log.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "report/civil_time.h"
#include "report/command_line.h"
#include "report/report_process.h"
#include "report/report_run.h"

#ifndef PORTELIA_VERSION
#define PORTELIA_VERSION "0"
#endif

namespace {

int64_t local_now() {
  int64_t now = 0;
  local_civil_seconds(std::time(nullptr), &now);
  return now;
}

}  // namespace

int main(int argc, char** argv) {
  const report_process process;
  const std::vector<std::string> arguments = process.arguments(argc, argv);
  std::vector<const char*> args;
  for (const std::string& a : arguments) args.push_back(a.c_str());
  report_command command;
  std::string error;
  if (!parse_command_line(static_cast<int>(args.size()), args.data(), &command, &error)) {
    std::fprintf(stderr, "portelia-report: %s\n%s", error.c_str(), usage_text());
    return 2;
  }
  if (command.help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (command.version) {
    std::printf("portelia-report %s\n", PORTELIA_VERSION);
    return 0;
  }
  if (command.correct) return run_correct(command, local_now(), stdout, stderr);
  return run_report(command, local_now(), stdout, stderr);
}
