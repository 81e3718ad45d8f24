// Runs the whole program headless, in a fresh data folder, on the emulated
// card reader and the real stand-in reader library, with a virtual clock.
// A test is a short script of what a person does and when; the program's own
// WinMain runs it from start to exit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/sound_record.h"
#include "platform/win32/win32.h"
#include "tests/support/data_lines.h"
#include "tests/support/temp_folder.h"

// Shift-JIS texts the program shows.
extern const char* const main_title;  // "パソリで入退室管理:PORTELIA"

class program_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs WinMain with `command_line` until the program ends and returns its
  // exit status.
  int run_program(const std::string& command_line = "");

  // The person's actions, at a virtual time in seconds from the start.
  void at(double seconds, std::function<void()> action);
  // Answers the next registration dialog: types `name` over the field and
  // presses the send button. A dialog with no answer queued stays open.
  void answer_next_dialog(std::string name);
  // Answers the next registration dialog with `action` on the dialog.
  void answer_next_dialog_with(std::function<void(HWND)> action);
  // Closes the main window at `seconds` and answers yes to the quit question.
  void quit_at(double seconds);

  // The story every reader tells alike: card `a` is registered as 山田, card
  // `b` as 佐藤, then `a` is presented again. Runs the program to its end and
  // checks the list, the head count and the files byte for byte.
  void register_two_and_send_the_first_out(const std::string& a, const std::string& b);

  // The emulated reader.
  void put_card(const std::string& idm);
  void remove_card();

  // What a person finds.
  HWND main_window_handle() const;
  std::string label_text() const;
  std::vector<std::string> listed_names() const;
  std::string file(const std::string& name) const;  // empty when missing
  bool file_exists(const std::string& name) const;
  std::vector<std::string> folder_names() const;  // every entry, sorted
  void write_file(const std::string& name, const std::string& bytes) const;
  std::vector<sound_call> sounds_since(size_t first) const;
  // The lines of text that show on the main window's surface now.
  std::vector<std::string> visible_lines() const;
  COLORREF visible_colour() const;  // of the last visible line

  // The test's folder (removed, and what was set through it restored, at
  // the end), the data folder inside it (current while the test runs) and
  // the emulated reader's state file beside that.
  std::optional<temp_folder> root;
  std::filesystem::path data_folder;
  std::filesystem::path reader_state;
  std::vector<int64_t> dialog_opened_ms;  // virtual time of each dialog opening

 private:
  std::deque<std::function<void(HWND)>> dialog_answers;
  bool quitting = false;
  void on_modal(HWND window);
};

// The wall clock that scenario tests set at the start of the program:
// 2026-04-01 09:00:00 UTC.
constexpr int64_t scenario_start = 1775034000;
// The wall-clock second of poll tick `n` (1 = the first) in sound mode 0,
// when the program starts at scenario_start.
int64_t tick_second(int n);
// stamp_utc, roster_line and log_line: tests/support/data_lines.h.
