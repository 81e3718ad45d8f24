// Closing a month through the command: portelia.ini, the closing day, the
// payroll table as whole bytes, several doors, and what ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/report/report_fixture.h"

namespace {

namespace fs = std::filesystem;

// A month closing on the 20th: April 2026 is 21 March to 20 April. 20 March
// (a national holiday) and the days before it are the first week's context.
const std::vector<std::string> settings_lines = {
    "[month]", "closing_day = 20", "", "[人 佐藤]", "scheduled_hours = 6:00"};
const std::vector<std::string> roster_lines = {
    "0000000000000002 1775034000 佐藤", "0000000000000001 1775034000 山田", "0000000000000003 1775034000 鈴木"};
const std::vector<std::string> month_log = {
    // 山田's context week: 8 h a day on Monday to Friday, 40 h by Friday.
    "2026/03/16 09:00:00 in__入室 山田", "2026/03/16 18:00:00 out_退室 山田",
    "2026/03/17 09:00:00 in__入室 山田", "2026/03/17 18:00:00 out_退室 山田",
    "2026/03/18 09:00:00 in__入室 山田", "2026/03/18 18:00:00 out_退室 山田",
    "2026/03/19 09:00:00 in__入室 山田", "2026/03/19 18:00:00 out_退室 山田",
    "2026/03/20 09:00:00 in__入室 山田", "2026/03/20 18:00:00 out_退室 山田",
    // Saturday, the period's first day: past the 40 h week, all overtime.
    "2026/03/21 09:00:00 in__入室 山田", "2026/03/21 13:00:00 out_退室 山田",
    // Sunday, the legal day off.
    "2026/03/22 10:00:00 in__入室 山田", "2026/03/22 15:00:00 out_退室 山田",
    // A night shift across the day start: 9 h less 1 h off its daytime.
    "2026/03/23 21:00:00 in__入室 山田", "2026/03/24 06:00:00 out_退室 山田",
    // The part-timer of 6 h works 7 h after a break of 45 min.
    "2026/03/24 09:00:00 in__入室 佐藤", "2026/03/24 16:45:00 out_退室 佐藤",
    // A forgotten check-out: line 19 counts nothing.
    "2026/03/25 09:00:00 in__入室 山田", "2026/03/26 09:00:00 in__入室 山田",
    "2026/03/26 18:00:00 out_退室 山田",
    "2026/04/01 09:00:00 in__入室 佐藤", "2026/04/01 15:00:00 out_退室 佐藤",
    // A name the roster does not know.
    "2026/04/02 13:00:00 in__入室 高橋", "2026/04/02 17:00:00 out_退室 高橋",
    // The closing day: 10 h less 1 h, one past 8.
    "2026/04/20 09:00:00 in__入室 山田", "2026/04/20 19:00:00 out_退室 山田",
    // After the closing day: next month's.
    "2026/04/21 09:00:00 in__入室 山田", "2026/04/21 18:00:00 out_退室 山田",
    "2026/04/25 09:00:00 in__入室 田中", "2026/04/25 12:00:00 out_退室 田中",
};

// Worked out by hand from the rows above.
const std::vector<std::string> month_payroll = {
    "氏名,出勤日数,労働時間,所定内,法定内残業,法定外残業,60時間超,深夜,法定休日労働,休憩控除,注意",
    "佐藤,2,13:00,12:00,1:00,0:00,0:00,0:00,0:00,0:45,",
    "山田,5,34:00,24:00,0:00,5:00,0:00,7:00,5:00,3:00,2026/03/25 退室忘れ(in_out.txt 19行)",
    "鈴木,0,0:00,0:00,0:00,0:00,0:00,0:00,0:00,0:00,",
    "高橋,1,4:00,4:00,0:00,0:00,0:00,0:00,0:00,0:00,",
};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class month_close_command : public report_folder_test {
 protected:
  void SetUp() override {
    report_folder_test::SetUp();
    write("in_out.txt", data_file(month_log));
    write("idm_list.txt", data_file(roster_lines));
    write("portelia.ini", data_file(settings_lines));
  }
};

TEST_F(month_close_command, the_payroll_table_of_a_month_closing_on_the_20th_in_both_encodings) {
  auto result = report({"--month", "2026-04", "--payroll", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, sjis(joined(month_payroll)));

  result = report({"--month", "2026-04", "--utf8", "--payroll", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "\xEF\xBB\xBF" + joined(month_payroll));
}

TEST_F(month_close_command, the_closing_day_and_the_settings_file_come_from_the_options_too) {
  const std::string expected = "\xEF\xBB\xBF" + joined(month_payroll);
  // Written to a file, whole, beside the data folder.
  write("portelia.ini", data_file({"[month]", "closing_day = 0", "[人 佐藤]", "scheduled_hours = 6:00"}));
  auto result = report({"--month", "2026-04", "--closing-day", "20", "--utf8", "--payroll", "../payroll.csv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read_file(root / "payroll.csv"), expected);

  write_file(root / "other.ini", data_file(settings_lines));
  result = report({"--settings", "../other.ini", "--month", "2026-04", "--utf8", "--payroll", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, expected);

  // With the month's end, 21 March to 31 March are not April's.
  result = report({"--month", "2026-04", "--closing-day", "0", "--utf8", "--payroll", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out, expected);
  EXPECT_NE(result.out.find("山田,2,"), std::string::npos) << result.out;
}

TEST_F(month_close_command, the_day_table_puts_the_payroll_figures_after_its_former_columns) {
  const auto result = report({"--month", "2026-04", "--utf8", "--csv", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The night shift of 23 March and the context days left out.
  EXPECT_EQ(result.out.find("2026/03/20"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\r\n2026/03/21,山田,09:00,13:00,1,4:00,4.00,,,4:00,0:00,0:00,4:00,0:00,0:00,0:00,0:00\r\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\r\n2026/03/23,山田,21:00,30:00,1,9:00,9.00,,,8:00,8:00,0:00,0:00,0:00,7:00,0:00,1:00\r\n"),
            std::string::npos)
      << result.out;
}

TEST_F(month_close_command, a_bad_settings_line_is_status_2_naming_the_file_and_the_line) {
  write("portelia.ini", data_file({"[month]", "closing_day = 31"}));
  const auto before = read("portelia.ini");
  auto result = report({"--month", "2026-04", "--payroll", "../payroll.csv"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("portelia.ini 2行: closing_day"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(root / "payroll.csv"));
  EXPECT_EQ(read("portelia.ini"), before);

  result = report({"--settings", "../missing.ini", "--payroll", "-"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("missing.ini"), std::string::npos) << result.err;
}

TEST_F(month_close_command, a_data_file_that_cannot_be_read_is_status_1_naming_it) {
  for (const char* name : {"idm_list.txt", "corrections.txt", "portelia.ini"}) {
    const fs::path file = folder / name;
    const std::string bytes = read_file(file);
    fs::remove(file);
    fs::create_directory(file);  // there, and not readable as a file
    const auto result = report({"--payroll", "../payroll.csv"});
    EXPECT_EQ(result.status, 1) << name;
    EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(root / "payroll.csv")) << name;
    fs::remove(file);
    if (!bytes.empty()) write_file(file, bytes);
  }
}

TEST_F(month_close_command, no_output_goes_into_a_data_folder) {
  const auto before = read("in_out.txt");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--csv", "in_out.txt"}, {"--payroll", "payroll.csv"}, {"--html", "./page.html"},
        {"--totals", "../data/totals.csv"}}) {
    const auto result = report(args);
    EXPECT_EQ(result.status, 2) << args[1];
    EXPECT_NE(result.err.find("使い方"), std::string::npos) << result.err;
  }
  EXPECT_EQ(read("in_out.txt"), before);
  EXPECT_FALSE(fs::exists(folder / "payroll.csv"));
  EXPECT_FALSE(fs::exists(folder / "page.html"));
  EXPECT_FALSE(fs::exists(folder / "totals.csv"));
}

TEST_F(month_close_command, a_person_open_stay_limit_pairs_a_24_hour_shift) {
  write("in_out.txt", data_file({"2026/04/01 09:00:00 in__入室 山田", "2026/04/02 09:00:00 out_退室 山田"}));
  auto result = report({"--utf8", "--csv", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("退室忘れ"), std::string::npos) << result.out;

  const std::string paired = "\r\n2026/04/01,山田,09:00,33:00,1,24:00,24.00,\"長時間の滞在(in_out.txt 1,2行)\",";
  write("portelia.ini", data_file({"[人 山田]", "open_stay = 25:00"}));
  result = report({"--utf8", "--csv", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(paired), std::string::npos) << result.out;

  // A limit of 0 pairs however late the out comes.
  write("portelia.ini", data_file({"[clock]", "open_stay = 0:00"}));
  result = report({"--utf8", "--csv", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(paired), std::string::npos) << result.out;
}

TEST_F(month_close_command, the_day_start_comes_from_the_settings_unless_the_option_says_otherwise) {
  write("in_out.txt", data_file({"2026/04/02 06:30:00 in__入室 山田", "2026/04/02 07:30:00 out_退室 山田"}));
  write("portelia.ini", data_file({"[month]", "day_starts = 7:00"}));
  auto result = report({"--utf8", "--csv", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\r\n2026/04/01,山田,30:30,31:30,1,1:00,"), std::string::npos) << result.out;
  result = report({"--day-starts", "05:00", "--utf8", "--csv", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\r\n2026/04/02,山田,06:30,07:30,1,1:00,"), std::string::npos) << result.out;
}

TEST_F(month_close_command, two_doors_are_one_office) {
  const fs::path door = root / "door2";
  fs::create_directory(door);
  write("in_out.txt", data_file({"2026/04/01 21:00:00 in__入室 山田", "2026/04/02 09:00:00 out_退室 佐藤"}));
  write("corrections.txt", data_file({"2026/04/03 10:00:00\tvoid\t2\t2026/04/02 09:00:00 out_退室 佐藤\t総務\t誤り"}));
  write_file(door / "in_out.txt",
             data_file({"2026/04/02 06:00:00 out_退室 山田", "2026/04/02 08:00:00 in__入室 佐藤"}));
  // The same card registered at both doors is one card, not a shared name.
  write_file(door / "idm_list.txt", data_file({"0000000000000002 1775034000 佐藤"}));
  const auto before = read_file(door / "in_out.txt");

  auto result = report({"--utf8", "--csv", "-", ".", "../door2"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The in at one door pairs with the out at the other; the correction of
  // the first folder voids its own line 2, not the other door's.
  EXPECT_NE(result.out.find("\r\n2026/04/01,山田,21:00,30:00,1,9:00,9.00,,"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("2026/04/02,佐藤,08:00,,0,0:00,0.00,退室忘れ(../door2/in_out.txt 2行),./corrections.txt 1行"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(read_file(door / "in_out.txt"), before);

  result = report({"--utf8", "--csv", "-", ".", "../no-such-door"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("no-such-door/in_out.txt"), std::string::npos) << result.err;
  EXPECT_TRUE(result.out.empty());
}

}  // namespace
