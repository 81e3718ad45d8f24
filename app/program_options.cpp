#include "app/program_options.h"

#include <cstdio>
#include <string_view>

namespace {

// Plain ASCII: it goes to a terminal, whatever its character set.
constexpr const char* usage =
    "Usage: portelia [--help | --version]\n"
    "A time clock for contactless FeliCa cards. Started without an option it\n"
    "opens its window and keeps its data files in the current folder; one copy\n"
    "of the program works on a folder at a time.\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

program_request program_request_of(LPCSTR command_line) {
  const std::string_view option = trimmed(command_line ? command_line : "");
  if (option == "--help") return program_request::help;
  if (option == "--version") return program_request::version;
  return program_request::window;
}

void print_program_text(program_request request) {
  if (request == program_request::help) std::fputs(usage, stdout);
  if (request == program_request::version) std::fputs("portelia " PORTELIA_VERSION "\n", stdout);
  std::fflush(stdout);
}
