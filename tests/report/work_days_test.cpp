// Small movement logs and the day table the report makes of them: what a
// payroll clerk would see in the CSV, row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/civil_time.h"
#include "report/csv_tables.h"
#include "report/data_folder.h"
#include "report/payroll_table.h"
#include "report/work_days.h"
#include "tests/report/report_fixture.h"

namespace {

struct log_case {
  const char* story;
  std::vector<std::string> log;          // in_out.txt lines, UTF-8
  std::vector<std::string> roster;       // idm_list.txt lines
  std::vector<std::string> corrections;  // corrections.txt lines
  const char* day_starts;                // "HH:MM", or null for the default
  std::vector<std::string> rows;         // the day table, UTF-8, without its header
  std::vector<int> skipped;              // lines reported as not used: read, then applied
};

const std::string roster_of_three[] = {
    "0000000000000001 1775034000 山田", "0000000000000002 1775034000 佐藤", "0000000000000003 1775034000 鈴木"};

const log_case cases[] = {
    {"a plain day",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 18:00:00 out_退室 山田"}, {}, {}, nullptr,
     {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,"}, {}},
    {"two stays in a day, seconds counted",
     {"2026/04/01 09:00:10 in__入室 山田", "2026/04/01 12:00:00 out_退室 山田",
      "2026/04/01 13:00:00 in__入室 山田", "2026/04/01 18:30:20 out_退室 山田"}, {}, {}, nullptr,
     {"2026/04/01,山田,09:00,18:30,2,8:30,8.50,,"}, {}},
    {"a night shift across midnight stays whole on the day it began",
     {"2026/04/01 22:00:00 in__入室 鈴木", "2026/04/02 04:30:00 out_退室 鈴木"}, {}, {}, nullptr,
     {"2026/04/01,鈴木,22:00,28:30,1,6:30,6.50,,"}, {}},
    {"a night shift past the day start stays whole on the day it began",
     {"2026/04/01 22:00:00 in__入室 鈴木", "2026/04/02 06:00:00 out_退室 鈴木"}, {}, {}, nullptr,
     {"2026/04/01,鈴木,22:00,30:00,1,8:00,8.00,,"}, {}},
    {"an out past the open-stay limit ends no stay",
     {"2026/04/01 13:00:00 in__入室 鈴木", "2026/04/02 05:00:01 out_退室 鈴木"}, {}, {}, nullptr,
     {"2026/04/01,鈴木,13:00,,0,0:00,0.00,退室忘れ(in_out.txt 1行),",
      "2026/04/02,鈴木,,,0,0:00,0.00,入室なしの退室(in_out.txt 2行),"}, {}},
    {"a later day change keeps the same shift whole",
     {"2026/04/01 22:00:00 in__入室 鈴木", "2026/04/02 06:00:00 out_退室 鈴木"}, {}, {}, "07:00",
     {"2026/04/01,鈴木,22:00,30:00,1,8:00,8.00,,"}, {}},
    {"a day change at midnight cuts at midnight",
     {"2026/04/01 22:00:00 in__入室 鈴木", "2026/04/01 23:59:59 out_退室 鈴木",
      "2026/04/02 00:00:00 in__入室 鈴木", "2026/04/02 01:00:00 out_退室 鈴木"}, {}, {}, "00:00",
     {"2026/04/01,鈴木,22:00,23:59,1,1:59,1.98,,", "2026/04/02,鈴木,00:00,01:00,1,1:00,1.00,,"}, {}},
    {"a forgotten check-out, then the next morning's touch is logged as an out",
     {"2026/04/01 09:00:00 in__入室 佐藤", "2026/04/01 18:00:00 out_退室 山田",
      "2026/04/02 08:55:00 out_退室 佐藤", "2026/04/02 18:00:00 in__入室 佐藤"}, {}, {}, nullptr,
     {"2026/04/01,佐藤,09:00,,0,0:00,0.00,退室忘れ(in_out.txt 1行),",
      "2026/04/01,山田,,,0,0:00,0.00,入室なしの退室(in_out.txt 2行),",
      "2026/04/02,佐藤,18:00,,0,0:00,0.00,入室なしの退室(in_out.txt 3行)、退室忘れ(in_out.txt 4行),"}, {}},
    {"an in after an in: the first had no out",
     {"2026/04/01 09:00:00 in__入室 佐藤", "2026/04/01 13:00:00 in__入室 佐藤",
      "2026/04/01 17:00:00 out_退室 佐藤"}, {}, {}, nullptr,
     {"2026/04/01,佐藤,09:00,17:00,1,4:00,4.00,退室忘れ(in_out.txt 1行),"}, {}},
    {"names with an ASCII blank and a full-width blank are whole names",
     {"2026/04/01 09:00:00 in__入室 佐藤 花子", "2026/04/01 09:30:00 in__入室 渡辺　一郎",
      "2026/04/01 17:00:00 out_退室 佐藤 花子", "2026/04/01 17:45:00 out_退室 渡辺　一郎",
      "2026/04/01 18:00:00 in__入室 佐藤", "2026/04/01 19:00:00 out_退室 佐藤"}, {}, {}, nullptr,
     {"2026/04/01,佐藤,18:00,19:00,1,1:00,1.00,,", "2026/04/01,佐藤 花子,09:00,17:00,1,8:00,8.00,,",
      "2026/04/01,渡辺　一郎,09:30,17:45,1,8:15,8.25,,"}, {}},
    {"two cards under one name are not paired, only listed",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 09:00:00 in__入室 佐藤",
      "2026/04/01 09:10:00 in__入室 山田", "2026/04/01 17:00:00 out_退室 山田",
      "2026/04/01 17:00:00 out_退室 佐藤", "2026/04/01 18:00:00 out_退室 山田"},
     {"0000000000000001 1775034000 山田", "0000000000000002 1775034000 佐藤",
      "0000000000000007 1775035000 山田"}, {}, nullptr,
     {"2026/04/01,佐藤,09:00,17:00,1,8:00,8.00,,",
      "2026/04/01,山田,09:00,18:00,,,,\"同名のカードが複数(idm_list.txt 1,3行)\","}, {}},
    {"a name with a blank in the roster shares its first word once the clock reads the roster again",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 17:00:00 out_退室 山田"},
     {"0000000000000001 1775034000 山田 太郎", "0000000000000002 1775034000 山田"}, {}, nullptr,
     {"2026/04/01,山田,09:00,17:00,,,,\"同名のカードが複数(idm_list.txt 1,2行)\","}, {}},
    {"a line written late by a dialog left open is put in its place",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 09:20:00 in__入室 佐藤",
      "2026/04/01 09:05:00 in__入室 鈴木", "2026/04/01 09:25:00 out_退室 鈴木",
      "2026/04/01 17:00:00 out_退室 山田", "2026/04/01 17:00:00 out_退室 佐藤"},
     {roster_of_three[0], roster_of_three[1], roster_of_three[2]}, {}, nullptr,
     {"2026/04/01,佐藤,09:20,17:00,1,7:40,7.67,,", "2026/04/01,山田,09:00,17:00,1,8:00,8.00,,",
      "2026/04/01,鈴木,09:05,09:25,1,0:20,0.33,,"}, {}},
    {"a clock set back is flagged with both lines",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 12:00:00 out_退室 山田",
      "2026/04/01 10:00:00 in__入室 佐藤", "2026/04/01 10:30:00 out_退室 佐藤"}, {}, {}, nullptr,
     {"2026/04/01,佐藤,10:00,10:30,1,0:30,0.50,\"時計の逆戻り(in_out.txt 2,3行)\",",
      "2026/04/01,山田,09:00,12:00,1,3:00,3.00,,"}, {}},
    {"a stay over twelve hours is counted and flagged",
     {"2026/04/01 05:30:00 in__入室 山田", "2026/04/01 17:31:00 out_退室 山田"}, {}, {}, nullptr,
     {"2026/04/01,山田,05:30,17:31,1,12:01,12.02,\"長時間の滞在(in_out.txt 1,2行)\","}, {}},
    {"a stay of twelve hours is not flagged",
     {"2026/04/01 05:30:00 in__入室 山田", "2026/04/01 17:30:00 out_退室 山田"}, {}, {}, nullptr,
     {"2026/04/01,山田,05:30,17:30,1,12:00,12.00,,"}, {}},
    {"a stay of the whole open-stay limit is counted and flagged",
     {"2026/04/01 05:30:00 in__入室 山田", "2026/04/01 21:30:00 out_退室 山田"}, {}, {}, nullptr,
     {"2026/04/01,山田,05:30,21:30,1,16:00,16.00,\"長時間の滞在(in_out.txt 1,2行)\","}, {}},
    {"lines that are not movements are skipped; the others keep their numbers",
     {"2026/04/01 09:00:00 in__入室 山田", "", "2026/04/31 10:00:00 in__入室 佐藤",
      "2026/04/01 12:00:00 xxx_退室 山田", "2026/04/01 12:00:00 out_退室 ", "2026/04/01 18:00:00 out_退室 山田"},
     {}, {}, nullptr, {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,"}, {2, 3, 4, 5}},
    {"every stamp is read whole, also one under the date of the line above; zero bytes are no date",
     {std::string(10, '\0') + " 08:00:00 in__入室 山田", "2026/04/01 09:00:00 in__入室 山田",
      "2026/04/01 24:00:00 out_退室 山田", "2026/04/01 12:60:00 out_退室 山田", "2026/04/01 1a:00:00 out_退室 山田",
      "2026/04/01 18:00:00 out_退室 山田", "2026/04/02 09:00:00 in__入室 佐藤", "2026/04/02 17:30:00 out_退室 佐藤"},
     {}, {}, nullptr,
     {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,", "2026/04/02,佐藤,09:00,17:30,1,8:30,8.50,,"}, {1, 3, 4, 5}},
    {"a day decades before the others still comes first, and names keep their order within a day",
     {"1999/12/31 09:00:00 in__入室 山田", "1999/12/31 10:00:00 out_退室 山田", "2026/04/01 08:00:00 in__入室 山田",
      "2026/04/01 09:00:00 in__入室 佐藤", "2026/04/01 17:00:00 out_退室 山田", "2026/04/01 18:00:00 out_退室 佐藤"},
     {}, {}, nullptr,
     {"1999/12/31,山田,09:00,10:00,1,1:00,1.00,,", "2026/04/01,佐藤,09:00,18:00,1,9:00,9.00,,",
      "2026/04/01,山田,08:00,17:00,1,9:00,9.00,,"}, {}},
    {"an added out ends a forgotten stay",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/02 09:00:00 out_退室 佐藤"}, {},
     {"2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務 田中\t退室の押し忘れ"}, nullptr,
     {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,corrections.txt 1行",
      "2026/04/02,佐藤,,,0,0:00,0.00,入室なしの退室(in_out.txt 2行),"}, {}},
    {"an added in begins a stay",
     {"2026/04/01 18:00:00 out_退室 山田"}, {},
     {"2026/04/02 10:00:00\tadd\tin\t2026/04/01 08:30:00\t山田\t総務\tカード忘れ"}, nullptr,
     {"2026/04/01,山田,08:30,18:00,1,9:30,9.50,,corrections.txt 1行"}, {}},
    {"a voided line is left out",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 18:00:00 out_退室 山田",
      "2026/04/01 18:01:00 in__入室 山田"}, {},
     {"2026/04/02 10:00:00\tvoid\t3\t2026/04/01 18:01:00 in__入室 山田\t総務\t二度かざした"}, nullptr,
     {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,corrections.txt 1行"}, {}},
    {"a void that names a line reading otherwise changes nothing",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 18:00:00 out_退室 山田"}, {},
     {"2026/04/02 10:00:00\tvoid\t2\t2026/04/01 18:00:00 out_退室 佐藤\t総務\t違う行", "not a correction"},
     nullptr, {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,"}, {2, 1}},
    {"an undone added out counts nowhere: the stay is forgotten again and unmarked",
     {"2026/04/01 09:00:00 in__入室 山田"}, {},
     {"2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ",
      "2026/04/02 11:00:00\tvoid\tc1\t2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ"
      "\t総務\t時刻の誤り"}, nullptr,
     {"2026/04/01,山田,09:00,,0,0:00,0.00,退室忘れ(in_out.txt 1行),"}, {}},
    {"an undone void lets its line count again",
     {"2026/04/01 09:00:00 in__入室 山田", "2026/04/01 18:00:00 out_退室 山田"}, {},
     {"2026/04/02 10:00:00\tvoid\t2\t2026/04/01 18:00:00 out_退室 山田\t総務\t誤り",
      "2026/04/02 11:00:00\tvoid\tc1\t2026/04/02 10:00:00\tvoid\t2\t2026/04/01 18:00:00 out_退室 山田\t総務\t誤り"
      "\t総務\t取り消しの誤り"}, nullptr,
     {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,"}, {}},
    {"undoing the undo lets the correction count again",
     {"2026/04/01 09:00:00 in__入室 山田"}, {},
     {"2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ",
      "2026/04/02 11:00:00\tvoid\tc1\t2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ"
      "\t総務\t誤り",
      "2026/04/02 12:00:00\tvoid\tc2\t2026/04/02 11:00:00\tvoid\tc1\t2026/04/02 10:00:00\tadd\tout\t"
      "2026/04/01 18:00:00\t山田\t総務\t押し忘れ\t総務\t誤り\t総務\t正しかった"}, nullptr,
     {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,corrections.txt 1行"}, {}},
    {"an undo naming a line reading otherwise, a later line, itself, no correction or one undone already changes "
     "nothing",
     {"2026/04/01 09:00:00 in__入室 山田"}, {},
     {"2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ",
      "2026/04/02 11:00:00\tvoid\tc1\t2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t別の理由"
      "\t総務\t違う行",
      "2026/04/02 11:00:00\tvoid\tc5\tx\t総務\t後の行", "2026/04/02 11:00:00\tvoid\tc4\tx\t総務\t自分",
      "not a correction", "2026/04/02 11:00:00\tvoid\tc5\tnot a correction\t総務\t訂正でない行",
      "2026/04/02 11:00:00\tvoid\tc0\tx\t総務\t零", "2026/04/02 11:00:00\tvoid\tc\tx\t総務\t番号なし"}, nullptr,
     {"2026/04/01,山田,09:00,18:00,1,9:00,9.00,,corrections.txt 1行"}, {5, 7, 8, 2, 3, 4, 6}},
    {"two undos of one correction: the later undoes it, the earlier is told it is undone already",
     {"2026/04/01 09:00:00 in__入室 山田"}, {},
     {"2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ",
      "2026/04/02 11:00:00\tvoid\tc1\t2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ"
      "\t総務\t一度目",
      "2026/04/02 12:00:00\tvoid\tc1\t2026/04/02 10:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\t総務\t押し忘れ"
      "\t総務\t二度目"}, nullptr,
     {"2026/04/01,山田,09:00,,0,0:00,0.00,退室忘れ(in_out.txt 1行),"}, {2}},
};

void PrintTo(const log_case& c, std::ostream* os) { *os << c.story; }

class report_logs : public report_folder_test, public ::testing::WithParamInterface<log_case> {};

TEST_P(report_logs, day_table) {
  const log_case& c = GetParam();
  write("in_out.txt", data_file(c.log));
  if (!c.roster.empty()) write("idm_list.txt", data_file(c.roster));
  if (!c.corrections.empty()) write("corrections.txt", data_file(c.corrections));

  report_input input;
  std::string error;
  ASSERT_TRUE(read_data_folder(folder.string(), 300, &input, &error)) << error;
  report_settings settings;
  settings.now = days_from_date(2026, 5, 1) * seconds_per_day;
  if (c.day_starts != nullptr) {
    ASSERT_TRUE(parse_clock(c.day_starts, &settings.day_starts));
  }
  // Without payroll figures the day's payroll cells are empty; the columns
  // before them are this table's.
  const std::string csv = day_table_csv(input.log, work_days(input.log, settings).days, payroll_sheet{}, true);
  const std::string no_figures = ",,,,,,,,";

  std::vector<std::string> rows;
  size_t from = csv.find("\r\n") + 2;
  for (size_t end; (end = csv.find("\r\n", from)) != std::string::npos; from = end + 2) {
    std::string row = csv.substr(from, end - from);
    EXPECT_TRUE(row.ends_with(no_figures)) << row;
    if (row.ends_with(no_figures)) row.resize(row.size() - no_figures.size());
    rows.push_back(row);
  }
  EXPECT_EQ(rows, c.rows) << c.story;

  std::vector<int> skipped;
  for (const skipped_line& s : input.skipped) skipped.push_back(s.where.line);
  EXPECT_EQ(skipped, c.skipped) << c.story;
}

INSTANTIATE_TEST_SUITE_P(stories, report_logs, ::testing::ValuesIn(cases),
                         [](const auto& info) { return "story_" + std::to_string(info.index); });

TEST_F(report_folder_test, an_in_within_its_open_stay_limit_is_still_in_not_forgotten) {
  write("in_out.txt", data_file({"2026/04/01 09:00:00 in__入室 山田"}));
  report_input input;
  std::string error;
  ASSERT_TRUE(read_data_folder(folder.string(), 300, &input, &error));
  report_settings settings;
  settings.now = days_from_date(2026, 4, 2) * seconds_per_day + 3600;  // 01:00 the next morning: 16:00 later
  auto days = work_days(input.log, settings).days;
  ASSERT_EQ(days.size(), 1u);
  EXPECT_TRUE(days[0].still_in);
  EXPECT_TRUE(days[0].flags.empty());
  const std::string csv = day_table_csv(input.log, days, payroll_sheet{}, true);
  EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), "2026/04/01,山田,09:00,,0,0:00,0.00,在室中,,,,,,,,,\r\n");

  settings.now += 1;  // the limit has passed
  days = work_days(input.log, settings).days;
  ASSERT_EQ(days.size(), 1u);
  EXPECT_FALSE(days[0].still_in);
  ASSERT_EQ(days[0].flags.size(), 1u);
  EXPECT_EQ(days[0].flags[0].kind, flag_kind::forgotten_out);
}

// A day's figures are kept in 32 bits of seconds each; one whose figures
// do not fit (a stay of 180 years, which no open-stay limit cut short)
// must still show them whole, and the next day its own.
TEST_F(report_folder_test, a_day_too_long_for_the_compact_figures_shows_them_whole) {
  write("in_out.txt", data_file({"1970/01/02 09:00:00 in__入室 A", "2150/01/01 09:00:00 out_退室 A",
                                 "2150/01/02 09:00:00 in__入室 A", "2150/01/02 18:00:00 out_退室 A"}));
  report_input input;
  std::string error;
  ASSERT_TRUE(read_data_folder(folder.string(), 300, &input, &error)) << error;
  report_settings settings;
  settings.office.open_stay = 0;
  const work_day_list list = work_days(input.log, settings);
  const payroll_sheet sheet = payroll_sheet_of(input.log, list, settings.office, INT64_MIN);
  const std::string csv = day_table_csv(input.log, list.days, sheet, true);
  EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
            "1970/01/02,A,09:00,1577841:00,1,1577832:00,1577832.00,\"長時間の滞在(in_out.txt 1,2行)\",,"
            "1577831:00,8:00,0:00,60:00,1352355:00,460201:00,225408:00,1:00\r\n"
            "2150/01/02,A,09:00,18:00,1,9:00,9.00,,,8:00,8:00,0:00,0:00,0:00,0:00,0:00,1:00\r\n");
}

}  // namespace
