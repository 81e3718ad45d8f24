// Helpers of the report tests: a fresh data folder per test, data files
// written from UTF-8 texts as the clock writes them (Shift-JIS, CR LF), and
// the report run as a person runs it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

// Shift-JIS bytes of a UTF-8 text, and back.
std::string sjis(const std::string& utf8);
std::string utf8(const std::string& sjis_text);

// The lines of a UTF-8 text joined as a data file: Shift-JIS, each ended by
// `line_end`.
std::string data_file(const std::vector<std::string>& lines, const std::string& line_end = "\r\n");

struct command_result {
  int status;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a program with `args` (argv[0] included) in `folder` and waits for
// it. Its environment is `environment`, or TZ=UTC0, a UTF-8 locale and the
// system's PATH when that is empty.
command_result run_in(const std::filesystem::path& folder, const std::vector<std::string>& args,
                      std::vector<std::string> environment = {});

class report_folder_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;  // empty when missing
  // Runs portelia-report with `args` in the test's folder.
  command_result report(std::vector<std::string> args) const;

  std::optional<temp_folder> made;  // the test's folder, removed afterwards
  std::filesystem::path root;       // its path
  std::filesystem::path folder;  // the data folder, root/data unless a test moves it
};
