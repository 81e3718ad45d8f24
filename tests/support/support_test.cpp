// What every test relies on from tests/support: the folder goes with all it
// holds, and what a test changed through it is as before.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> variable(const char* name) {
  const char* value = getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(temp_folder, is_removed_with_its_contents_and_the_current_folder_is_put_back) {
  const fs::path before = fs::current_path();
  fs::path made;
  {
    temp_folder folder("support-test");
    made = folder.path();
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(made.parent_path(), fs::temp_directory_path());
    fs::create_directories(folder / "data" / "deeper");
    ASSERT_TRUE(write_file(folder / "data" / "deeper" / "file", "bytes"));
    folder.enter("data");
    EXPECT_EQ(fs::current_path(), made / "data");
    folder.enter();
    EXPECT_EQ(fs::current_path(), made);
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(fs::current_path(), before);
}

// A variable as it was before the folder: set, or not set at all.
struct variable_case {
  const char* what;
  std::optional<std::string> before;
};

void PrintTo(const variable_case& c, std::ostream* out) { *out << c.what; }

class temp_folder_environment : public ::testing::TestWithParam<variable_case> {};

TEST_P(temp_folder_environment, what_was_set_or_removed_through_it_is_put_back) {
  const char* const name = "PORTELIA_SUPPORT_TEST";
  const variable_case& c = GetParam();
  if (c.before) {
    setenv(name, c.before->c_str(), 1);
  } else {
    unsetenv(name);
  }
  {
    temp_folder folder("support-test");
    folder.set_env(name, "first");
    EXPECT_EQ(variable(name), "first");
    folder.set_env(name, "second");
    folder.unset_env(name);
    EXPECT_EQ(variable(name), std::nullopt);
    folder.set_env(name, "third");
  }
  EXPECT_EQ(variable(name), c.before);
  unsetenv(name);
}

INSTANTIATE_TEST_SUITE_P(cases, temp_folder_environment,
                         ::testing::Values(variable_case{"set", "before"}, variable_case{"empty", ""},
                                           variable_case{"not_set", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(temp_folder, a_time_zone_set_through_it_takes_effect_and_goes) {
  const std::optional<std::string> before = variable("TZ");
  setenv("TZ", "UTC0", 1);
  tzset();
  const time_t noon = 1775044800;  // 2026-04-01 12:00 UTC
  struct tm parts;
  {
    temp_folder folder("support-test");
    folder.set_env("TZ", "JST-9");
    localtime_r(&noon, &parts);
    EXPECT_EQ(parts.tm_hour, 21);
  }
  localtime_r(&noon, &parts);
  EXPECT_EQ(parts.tm_hour, 12);
  if (before) {
    setenv("TZ", before->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(file_bytes, reads_back_what_was_written_and_nothing_of_a_missing_file) {
  temp_folder folder("support-test");
  const std::string bytes("a\0b\r\n\x81\x40", 7);
  ASSERT_TRUE(write_file(folder / "f", "longer than what follows"));
  ASSERT_TRUE(write_file(folder / "f", bytes));
  EXPECT_EQ(read_file(folder / "f"), bytes);
  EXPECT_EQ(read_file(folder / "missing"), "");
  EXPECT_FALSE(write_file(folder / "no-such-folder" / "f", bytes));
}

TEST(data_lines, are_the_clocks_lines) {
  EXPECT_EQ(roster_line("012E000AFF109B7C", 1775034000, "\x8E\x52\x93\x63"),
            "012E000AFF109B7C 1775034000 \x8E\x52\x93\x63\r\n");
  EXPECT_EQ(log_line(1775034003, in_label, "\x8E\x52\x93\x63"),
            "2026/04/01 09:00:03 in__\x93\xFC\x8E\xBA \x8E\x52\x93\x63\r\n");
  EXPECT_EQ(log_line(1775088000, out_label, "ab"), "2026/04/02 00:00:00 out_\x91\xDE\x8E\xBA ab\r\n");
}

}  // namespace
