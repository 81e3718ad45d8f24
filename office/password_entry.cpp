#include "office/password_entry.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "office/office_password.h"

namespace {

// Turns the terminal's echo off while it lives, and back on after, whatever
// way the reading ends.
class echo_off {
 public:
  echo_off() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    changed_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~echo_off() {
    if (changed_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  echo_off(const echo_off&) = delete;
  echo_off& operator=(const echo_off&) = delete;

 private:
  termios saved_{};
  bool changed_ = false;
};

// One line of standard input without its line end; false at its end.
bool read_line(std::string* line) {
  if (!std::getline(std::cin, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

bool ask(const char* prompt, std::string* line) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  echo_off quiet;
  return read_line(line);
}

}  // namespace

bool read_new_password(std::string* password, std::string* error) {
  if (::isatty(STDIN_FILENO)) {
    std::string again;
    if (!ask("新しいパスワード: ", password) || !ask("もう一度: ", &again)) {
      *error = "パスワードを読めませんでした";
      return false;
    }
    if (*password != again) {
      *error = "二つのパスワードが違います";
      return false;
    }
  } else if (!read_line(password)) {
    *error = "標準入力からパスワードを読めませんでした";
    return false;
  }
  *error = password_problem(*password);
  return error->empty();
}
