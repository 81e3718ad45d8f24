// portelia-report as a person runs it in a data folder: what it prints, the
// files it writes (and does not write), its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/report/report_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> april_log = {
    "2026/03/31 09:00:00 in__入室 山田",   "2026/03/31 18:00:00 out_退室 山田",
    "2026/04/01 09:00:00 in__入室 山田",   "2026/04/01 09:05:00 in__入室 佐藤, 花子",
    "2026/04/01 18:00:00 out_退室 山田",   "2026/04/01 22:00:00 in__入室 =1+1",
    "2026/04/02 04:30:00 out_退室 =1+1",   "2026/04/02 08:50:00 out_退室 佐藤, 花子",
    "2026/04/02 09:00:00 in__入室 山田",   "2026/04/02 17:30:00 out_退室 山田",
};

// Splits CSV text into rows of cells: quoted cells, doubled quotes, CR LF
// row ends. A bare LF or CR outside quotes fails the test.
std::vector<std::vector<std::string>> csv_cells(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += text[++i];
      else if (c == '"') quoted = false;
      else cell += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(cell);
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(cell);
      cell.clear();
      rows.emplace_back();
      ++i;
    } else {
      EXPECT_TRUE(c != '\r' && c != '\n') << "a line end that is not CR LF at byte " << i;
      cell += c;
    }
  }
  EXPECT_TRUE(rows.back().empty() && cell.empty()) << "the last row has no CR LF";
  rows.pop_back();
  return rows;
}

const std::vector<std::vector<std::string>> april_days = {
    {"日付", "氏名", "最初の入室", "最後の退室", "滞在回数", "勤務時間", "勤務時間(時間)", "注意", "訂正",
     "労働時間", "所定内", "法定内残業", "法定外残業", "60時間超", "深夜", "法定休日労働", "休憩控除"},
    // 6:30 recorded: the least break that leaves no more than 6 h is 0:30,
    // taken off the night, all there is.
    {"2026/04/01", "'=1+1", "22:00", "28:30", "1", "6:30", "6.50", "", "",
     "6:00", "6:00", "0:00", "0:00", "0:00", "6:00", "0:00", "0:30"},
    {"2026/04/01", "佐藤, 花子", "09:05", "", "0", "0:00", "0.00", "退室忘れ(in_out.txt 4行)", "",
     "0:00", "0:00", "0:00", "0:00", "0:00", "0:00", "0:00", "0:00"},
    {"2026/04/01", "山田", "09:00", "18:00", "1", "9:00", "9.00", "", "",
     "8:00", "8:00", "0:00", "0:00", "0:00", "0:00", "0:00", "1:00"},
    {"2026/04/02", "佐藤, 花子", "", "", "0", "0:00", "0.00", "入室なしの退室(in_out.txt 8行)", "",
     "0:00", "0:00", "0:00", "0:00", "0:00", "0:00", "0:00", "0:00"},
    // 8:30 recorded: 0:45 leaves 7:45, within the scheduled 8:00.
    {"2026/04/02", "山田", "09:00", "17:30", "1", "8:30", "8.50", "", "",
     "7:45", "7:45", "0:00", "0:00", "0:00", "0:00", "0:00", "0:45"},
};
const std::vector<std::vector<std::string>> april_totals = {
    {"氏名", "出勤日数", "勤務時間合計", "勤務時間合計(時間)", "注意の件数"},
    {"'=1+1", "1", "6:30", "6.50", "0"},
    {"佐藤, 花子", "2", "0:00", "0.00", "2"},
    {"山田", "2", "17:30", "17.50", "0"},
};

// The folder's files and their bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = read_file(entry.path());
  }
  return files;
}

TEST_F(report_folder_test, the_csv_files_read_back_with_iconv_cell_by_cell) {
  write("in_out.txt", data_file(april_log));
  const auto before = snapshot(folder);
  const auto result = report({"--month", "2026-04", "--csv", "../days.csv", "--totals", "../totals.csv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(snapshot(folder), before) << "the data folder is only read";

  const auto days = run_in(folder, {"/usr/bin/iconv", "-f", "CP932", "-t", "UTF-8", "../days.csv"});
  ASSERT_EQ(days.status, 0) << "not Shift-JIS: " << days.err;
  EXPECT_EQ(csv_cells(days.out), april_days);
  const auto totals = run_in(folder, {"/usr/bin/iconv", "-f", "CP932", "-t", "UTF-8", "../totals.csv"});
  ASSERT_EQ(totals.status, 0) << "not Shift-JIS: " << totals.err;
  EXPECT_EQ(csv_cells(totals.out), april_totals);

  // The terminal summary names the flags.
  EXPECT_NE(result.out.find("退室忘れ"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("山田"), std::string::npos) << result.out;
}

TEST_F(report_folder_test, utf8_csv_has_a_byte_order_mark_and_the_same_cells) {
  write("in_out.txt", data_file(april_log, "\n"));  // LF only reads the same
  const auto result = report({"--from", "2026-04-01", "--to", "2026-04-30", "--utf8", "--csv", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.out.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(csv_cells(result.out.substr(3)), april_days) << "nothing but the table on standard output";
}

TEST_F(report_folder_test, a_name_cannot_send_escape_sequences_to_the_terminal) {
  write("in_out.txt", data_file({"2026/04/01 09:00:00 in__入室 \x1b]0;x\x07山田\x1b[2J"}));
  const auto result = report({});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find_first_of("\x1b\x07"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("?]0;x?山田?[2J"), std::string::npos) << result.out;
}

TEST_F(report_folder_test, help_version_and_bad_options) {
  const auto help = report({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("使い方"), std::string::npos);
  const auto version = report({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "portelia-report " PORTELIA_VERSION_TEXT "\n");

  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--month"}, {"--month", "2026-13"}, {"--month", "2026-04", "--from", "2026-04-01", "--to", "2026-04-02"},
      {"--from", "2026-04-01"}, {"--from", "2026-04-02", "--to", "2026-04-01"}, {"--from", "2026-02-30", "--to", "2026-03-01"},
      {"--day-starts", "24:00"}, {"--day-starts", "5:00"}, {"--long-stay", "00:00"}, {"--csv", ""},
      {"--closing-day", "29"}, {"--closing-day", "-1"}, {"--closing-day", "x"}, {"--settings", ""}, {"--payroll", ""},
      {"correct", "one", "two", "--void", "1", "--by", "a", "--reason", "b"},
      {"correct"}, {"correct", "--add", "in", "--by", "総務", "--reason", "忘れ"},
      {"correct", "--add", "in", "--time", "2026-04-01 09:00", "--name", "山田", "--by", "総務"},
      {"correct", "--add", "maybe", "--time", "2026-04-01 09:00", "--name", "山田", "--by", "a", "--reason", "b"},
      {"correct", "--add", "in", "--time", "2026-04-01 25:00", "--name", "山田", "--by", "a", "--reason", "b"},
      {"correct", "--add", "in", "--time", "2026-04-01 09:00", "--name", "山\t田", "--by", "a", "--reason", "b"},
      {"correct", "--void", "0", "--by", "a", "--reason", "b"},
      {"correct", "--void", "c0", "--by", "a", "--reason", "b"}, {"correct", "--void", "c", "--by", "a", "--reason", "b"},
      {"correct", "--void", "c1x", "--by", "a", "--reason", "b"},
      {"correct", "--void", "2", "--add", "in", "--time", "2026-04-01 09:00", "--name", "x", "--by", "a", "--reason", "b"},
      {"correct", "--void", "1", "--csv", "x", "--by", "a", "--reason", "b"},
  };
  write("in_out.txt", data_file(april_log));
  const auto before = snapshot(folder);
  for (const auto& args : bad) {
    const auto result = report(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_NE(result.err.find("使い方"), std::string::npos) << shown;
    EXPECT_TRUE(result.out.empty()) << shown;
  }
  EXPECT_EQ(snapshot(folder), before);
}

TEST_F(report_folder_test, a_missing_movement_log_is_status_1_and_a_clear_message) {
  const auto result = report({});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("in_out.txt"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(report({"correct", "--void", "1", "--by", "a", "--reason", "b"}).status, 1);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(report_folder_test, an_output_that_cannot_be_written_is_status_1) {
  write("in_out.txt", data_file(april_log));
  const auto result = report({"--csv", "../no-such-folder/days.csv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("days.csv"), std::string::npos) << result.err;
}

TEST_F(report_folder_test, corrections_are_appended_whole_and_change_the_report_not_the_log) {
  write("in_out.txt", data_file(april_log));
  const std::string log_before = read("in_out.txt");

  auto result = report({"correct", "--add", "out", "--time", "2026-04-01 18:15", "--name", "佐藤, 花子",
                        "--by", "総務 田中", "--reason", "退室の押し忘れ"});
  ASSERT_EQ(result.status, 0) << result.err;
  result = report({"correct", ".", "--void", "8", "--by", "総務 田中", "--reason", "翌朝のタッチ"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(read("in_out.txt"), log_before);

  // Two whole Shift-JIS lines, CR LF, with the voided line's text.
  const std::string corrections = utf8(read("corrections.txt"));
  const auto first_end = corrections.find("\r\n");
  ASSERT_NE(first_end, std::string::npos);
  EXPECT_EQ(corrections.substr(19, first_end - 19), "\tadd\tout\t2026/04/01 18:15:00\t佐藤, 花子\t総務 田中\t退室の押し忘れ");
  EXPECT_EQ(corrections.substr(first_end + 2 + 19),
            "\tvoid\t8\t2026/04/02 08:50:00 out_退室 佐藤, 花子\t総務 田中\t翌朝のタッチ\r\n");

  result = report({"--month", "2026-04", "--utf8", "--csv", "-"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto cells = csv_cells(result.out.substr(3));
  ASSERT_EQ(cells.size(), 6u) << result.out;
  EXPECT_EQ(cells[2], (std::vector<std::string>{"2026/04/01", "佐藤, 花子", "09:05", "18:15", "1", "9:10", "9.17", "",
                                                "corrections.txt 1行", "8:10", "8:00", "0:00", "0:10", "0:00",
                                                "0:00", "0:00", "1:00"}));
  // The orphan out of the next morning is gone; the day keeps the mark of its correction.
  EXPECT_EQ(cells[4], (std::vector<std::string>{"2026/04/02", "佐藤, 花子", "", "", "0", "0:00", "0.00", "",
                                                "corrections.txt 2行", "0:00", "0:00", "0:00", "0:00", "0:00",
                                                "0:00", "0:00", "0:00"}));

  // A day with nothing left in it is no working day.
  result = report({"--month", "2026-04", "--utf8", "--totals", "-"});
  const auto totals = csv_cells(result.out.substr(3));
  ASSERT_EQ(totals.size(), 4u) << result.out;
  EXPECT_EQ(totals[2], (std::vector<std::string>{"佐藤, 花子", "1", "9:10", "9.17", "0"}));
}

TEST_F(report_folder_test, a_correction_is_undone_by_a_line_naming_it_and_the_report_follows) {
  write("in_out.txt", data_file({"2026/04/01 09:00:00 in__入室 山田"}));
  const std::vector<std::string> month = {"--month", "2026-04", "--utf8", "--csv", "-"};
  const std::string forgotten = "2026/04/01,山田,09:00,,0,0:00,0.00,退室忘れ(in_out.txt 1行),";
  ASSERT_NE(report(month).out.find(forgotten), std::string::npos);
  // No corrections.txt yet, then no correction on line 2: nothing is written.
  EXPECT_EQ(report({"correct", "--void", "c1", "--by", "a", "--reason", "b"}).status, 1);
  ASSERT_EQ(report({"correct", "--add", "out", "--time", "2026-04-01 18:00", "--name", "山田", "--by", "総務",
                    "--reason", "押し忘れ"}).status, 0);
  const std::string added = read("corrections.txt");
  EXPECT_EQ(report({"correct", "--void", "c2", "--by", "a", "--reason", "b"}).status, 2);
  EXPECT_EQ(read("corrections.txt"), added);
  EXPECT_EQ(report(month).out.find(forgotten), std::string::npos);

  const auto result = report({"correct", "--void", "c1", "--by", "総務", "--reason", "時刻の誤り"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string first = added.substr(0, added.size() - 2);
  EXPECT_EQ(read("corrections.txt").substr(added.size() + 19),
            sjis("\tvoid\tc1\t") + first + sjis("\t総務\t時刻の誤り\r\n"));
  EXPECT_NE(report(month).out.find(forgotten), std::string::npos);
}

TEST_F(report_folder_test, a_correction_that_cannot_be_made_leaves_no_file) {
  write("in_out.txt", data_file({"2026/04/01 09:00:00 in__入室 山田", "not a movement"}));
  EXPECT_EQ(report({"correct", "--void", "2", "--by", "a", "--reason", "b"}).status, 2);
  EXPECT_EQ(report({"correct", "--void", "3", "--by", "a", "--reason", "b"}).status, 2);
  // Text that Shift-JIS cannot hold.
  EXPECT_EQ(report({"correct", "--add", "in", "--time", "2026-04-01 09:00", "--name", "山田😀", "--by", "a",
                    "--reason", "b"}).status, 2);
  EXPECT_FALSE(fs::exists(folder / "corrections.txt"));
}

TEST_F(report_folder_test, a_failed_correction_write_says_so_and_leaves_the_file_as_it_was) {
  write("in_out.txt", data_file({"2026/04/01 09:00:00 in__入室 山田"}));
  const std::vector<std::string> add = {"correct", "--add", "out", "--time", "2026-04-01 18:00", "--name", "山田",
                                        "--by", "a", "--reason", "b"};
  // A full disk.
  fs::create_symlink("/dev/full", folder / "corrections.txt");
  auto result = report(add);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("corrections.txt"), std::string::npos) << result.err;
  fs::remove(folder / "corrections.txt");
  // A file that cannot be opened for writing.
  fs::create_directory(folder / "corrections.txt");
  EXPECT_EQ(report(add).status, 1);
  fs::remove(folder / "corrections.txt");

  // A file whose last line has no line end: the new line starts on its own.
  write("corrections.txt", sjis("2026/04/02 10:00:00\tvoid\t9\tx\ta\tb"));
  ASSERT_EQ(report(add).status, 0);
  const std::string text = utf8(read("corrections.txt"));
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), "2026/04/02 10:00:00\tvoid\t9\tx\ta\tb\r\n");
  EXPECT_TRUE(text.ends_with("\r\n2026/04/01 18:00:00\tadd\tout\t2026/04/01 18:00:00\t山田\ta\tb\r\n") ||
              text.find("\tadd\tout\t2026/04/01 18:00:00\t山田\ta\tb\r\n") == text.size() - 41)
      << text;
}

}  // namespace
