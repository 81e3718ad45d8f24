// What a correction changed, as the 訂正 page says it: the work days of its
// person whose figures differ with and without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/text_code.h"
#include "office/correction_effect.h"
#include "report/civil_time.h"
#include "report/corrections.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

std::string sjis_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) {
    std::string line;
    EXPECT_TRUE(sjis_from_utf8(l, &line)) << l;
    bytes += line + "\r\n";
  }
  return bytes;
}

struct effect_case {
  const char* story;
  std::vector<std::string> log;
  std::vector<std::string> corrections;
  int line;  // the correction of corrections.txt looked at
  std::vector<std::string> changes;  // "YYYY/MM/DD before after flags-before flags-after"
};

const effect_case cases[] = {
    {"an added out past midnight changes the day of its in, not the day it falls on",
     {"2026/04/01 22:00:00 in__入室 鈴木", "2026/04/02 09:00:00 in__入室 鈴木", "2026/04/02 17:00:00 out_退室 鈴木"},
     {"2026/04/03 10:00:00\tadd\tout\t2026/04/02 06:00:00\t鈴木\t総務\t押し忘れ"}, 1,
     {"2026/04/01 0 28800 退室忘れ "}},
    {"a voided out leaves its stay forgotten",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 18:00:00 out_退室 山田"},
     {"2026/04/03 10:00:00\tvoid\t2\t2026/04/01 18:00:00 out_退室 山田\t総務\t誤り"}, 1,
     {"2026/04/01 32400 0  退室忘れ"}},
    {"an added in on a day without one makes a day",
     {"2026/04/01 18:00:00 out_退室 山田"},
     {"2026/04/03 10:00:00\tadd\tin\t2026/04/01 09:00:00\t山田\t総務\tカード忘れ"}, 1,
     {"2026/04/01 0 32400 入室なしの退室 "}},
    {"an undone correction and the undo change nothing",
     {"2026/04/01 09:00:00 in__入室 山田"},
     {"2026/04/03 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ",
      "2026/04/03 11:00:00\tvoid\tc1\t2026/04/03 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ\t総務\t誤り"},
     1, {}},
    {"the undo itself is no change of figures",
     {"2026/04/01 09:00:00 in__入室 山田"},
     {"2026/04/03 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ",
      "2026/04/03 11:00:00\tvoid\tc1\t2026/04/03 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ\t総務\t誤り"},
     2, {}},
};

void PrintTo(const effect_case& c, std::ostream* os) { *os << c.story; }

class correction_effects : public ::testing::TestWithParam<effect_case> {};

TEST_P(correction_effects, name_the_days_that_differ) {
  const effect_case& c = GetParam();
  temp_folder folder("correction-effect");
  ASSERT_TRUE(write_file(folder / "in_out.txt", sjis_lines(c.log)));
  ASSERT_TRUE(write_file(folder / "corrections.txt", sjis_lines(c.corrections)));
  report_command command;
  command.folders = {folder.path().string()};
  command.month_year = 2026;
  command.month = 4;
  month_close close;
  std::vector<std::string> problems;
  ASSERT_EQ(close_month(command, days_from_date(2026, 5, 1) * seconds_per_day, &close, &problems), close_status::done);
  std::vector<skipped_line> skipped;
  const auto read = read_corrections(sjis_lines(c.corrections), &skipped);
  std::vector<std::string> changes;
  for (const day_change& d : correction_effect(close, read.at(static_cast<size_t>(c.line - 1)), 0))
    changes.push_back(date_text(d.day) + " " + std::to_string(d.worked_before) + " " + std::to_string(d.worked_after) +
                      " " + d.flags_before + " " + d.flags_after);
  EXPECT_EQ(changes, c.changes) << c.story;
}

INSTANTIATE_TEST_SUITE_P(cases, correction_effects, ::testing::ValuesIn(cases),
                         [](const auto& info) { return "effect_" + std::to_string(info.index); });

}  // namespace
