// The office page in a real browser beside the real clock: the clock (on
// Qt's offscreen screen and the emulated reader) records the cards that
// portelia-card puts on the reader, and headless Chromium shows them on
// 今日 without a reload, then the month's payroll table and its download,
// byte for byte what portelia-report writes for the same folder; a
// forgotten check-out mended on 訂正 and a setting changed on 設定 show
// in the figures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "formats/text_code.h"
#include "tests/office/test_text.h"
#include "tests/office/office_in_browser.h"
#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using rows = std::vector<std::vector<std::string>>;

const char card_yamada[] = "0123456789ABCDEF";
const char card_sato[] = "FEDCBA9876543210";
const char card_suzuki[] = "0011223344556677";

// The rows of the table `selector` as the page shows them, cell texts.
std::string table_rows(const std::string& selector) {
  return "[...document.querySelectorAll(" + js_string(selector + " tr") +
         ")].map(r => [...r.cells].map(c => c.textContent))";
}

class office_in_a_browser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium (Debian package) is not installed";
    made.emplace("portelia-office-browser");
    root = made->path();
    data = root / "data";
    fs::create_directories(data);
    fs::create_directories(root / "browser");
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all);
  }

  // What the clock, portelia-card, portelia-office and portelia-report run
  // with: the emulated reader in the test's folder, UTC.
  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"PORTELIA_READER", "emulated"},
            {"PORTELIA_EMULATED_READER", (root / "reader.state").string()},
            {"XDG_RUNTIME_DIR", (root / "runtime").string()},
            {"HOME", root.string()},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"TZ", "UTC0"},
            {"LANG", "C.UTF-8"}};
  }

  int card(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{PORTELIA_CARD_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    spawn_options options;
    options.environment = environment();
    return run_program(argv, options).first;
  }

  // Waits at most `seconds` for in_out.txt to hold `lines` lines.
  bool wait_for_log_lines(size_t lines, int seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const std::string log = read_file(data / "in_out.txt");
      size_t count = 0;
      for (const char c : log) count += c == '\n';
      if (count >= lines) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  // Fetches the payroll download that the 月次 page shown offers and
  // expects portelia-report's payroll file of `month` on the same folder,
  // byte for byte. Returns the report's file.
  std::string expect_payroll_download(office_in_browser& office, const std::string& month) const {
    const json link =
        office.evaluate("document.querySelector('a[href^=\"/download/payroll.csv\"]').getAttribute('href')");
    EXPECT_TRUE(link.is_string()) << office.problem;
    if (!link.is_string()) return {};
    const std::optional<std::string> downloaded = office.fetch_bytes(link);
    EXPECT_TRUE(downloaded.has_value()) << office.problem;
    spawn_options options;
    options.folder = data;
    options.environment = environment();
    const auto [status, expected] =
        run_program({PORTELIA_REPORT_PROGRAM, "--month", month, "--payroll", "-"}, options);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(downloaded.value_or(""), expected) << "the download of " << link << " is not portelia-report's file";
    return expected;
  }

  std::optional<temp_folder> made;
  fs::path root, data;
};

// The cells of the payroll table's row of `name`, or null.
std::string payroll_row(const std::string& name) {
  return "[...document.querySelectorAll('#payroll tr')].map(r => [...r.cells].map(c => c.textContent))"
         ".find(cells => cells[0] === " + js_string(name) + ") ?? null";
}

TEST_F(office_in_a_browser, follows_the_clock_and_closes_the_month) {
  // Three cards; 鈴木 came in two days ago at 09:00 (before the work day
  // that holds today, whatever the hour) and never left: his state file is
  // as old as his line. 山田 and 佐藤 come in today on the clock.
  const int64_t now = std::time(nullptr);
  const int64_t suzuki_came = (now / 86400 - 2) * 86400 + 9 * 3600;
  ASSERT_TRUE(write_file(data / "idm_list.txt", roster_line(card_yamada, now - 86400 * 30, sjis("山田")) +
                                                    roster_line(card_sato, now - 86400 * 30, sjis("佐藤")) +
                                                    roster_line(card_suzuki, now - 86400 * 30, sjis("鈴木"))));
  ASSERT_TRUE(write_file(data / "in_out.txt", log_line(suzuki_came, in_label, sjis("鈴木"))));
  const fs::path suzuki_state = data / (std::string(card_suzuki) + "_inf.txt");
  ASSERT_TRUE(write_file(suzuki_state, "state 1\r\n"));
  ASSERT_TRUE(set_file_time(suzuki_state, suzuki_came));

  // The clock starts with the reader plugged in and empty; 山田 touches.
  ASSERT_EQ(card({"plug"}), 0);
  spawn_options clock_options;
  clock_options.folder = data;
  clock_options.environment = environment();
  child_process clock({PORTELIA_CLOCK_PROGRAM}, clock_options);
  ASSERT_EQ(card({"put", card_yamada}), 0);
  ASSERT_TRUE(wait_for_log_lines(2, 10)) << "the clock recorded no movement within 10 s:\n"
                                         << utf8_from_sjis(read_file(data / "in_out.txt"));

  office_in_browser office(PORTELIA_OFFICE_PROGRAM, data, root / "browser", environment());
  ASSERT_TRUE(office.ready()) << office.problem;
  ASSERT_TRUE(office.log_in()) << office.problem;

  // 今日: who is in, since when.
  ASSERT_TRUE(office.wait_until("document.getElementById('head-count')")) << office.problem;
  EXPECT_EQ(office.evaluate("document.getElementById('head-count').textContent"), "2");
  const rows present = office.evaluate(table_rows("#present"));
  ASSERT_EQ(present.size(), 3u) << json(present).dump();
  EXPECT_EQ(present[1][0], "山田");
  EXPECT_EQ(present[2], (std::vector<std::string>{"鈴木", stamp_utc(suzuki_came).substr(0, 16)}));
  const rows movements = office.evaluate(table_rows("#movements"));
  ASSERT_EQ(movements.size(), 2u) << json(movements).dump();
  EXPECT_EQ(movements[1][1], "入室");
  EXPECT_EQ(movements[1][2], "山田");

  // 佐藤 touches: the page follows within a few seconds, without a reload
  // (what the script left on the page is still there).
  ASSERT_TRUE(office.evaluate("window.portelia_still_here = 'yes'").is_string()) << office.problem;
  ASSERT_EQ(card({"put", card_sato}), 0);
  ASSERT_TRUE(wait_for_log_lines(3, 10)) << "the clock did not record the second card within 10 s:\n"
                                         << utf8_from_sjis(read_file(data / "in_out.txt"));
  EXPECT_TRUE(office.wait_until("document.getElementById('head-count').textContent === '3'", 8000))
      << office.problem;
  EXPECT_EQ(office.evaluate("window.portelia_still_here"), "yes") << "the page was loaded again";
  const rows followed = office.evaluate(table_rows("#movements"));
  ASSERT_EQ(followed.size(), 3u) << json(followed).dump();
  EXPECT_EQ(followed[1][2], "佐藤");  // newest first
  EXPECT_EQ(followed[2][2], "山田");

  // 月次 of the period holding today: the payroll table has everyone who
  // worked in it, and its download is portelia-report's file.
  ASSERT_TRUE(office.open("/month")) << office.problem;
  const json month_shown = office.evaluate("document.querySelector('input[name=m]').value");
  ASSERT_TRUE(month_shown.is_string()) << office.problem;
  const std::string month = month_shown;
  const rows payroll = office.evaluate(table_rows("#payroll"));
  ASSERT_GE(payroll.size(), 3u) << json(payroll).dump();
  EXPECT_EQ(payroll[0][0], "氏名");
  std::vector<std::string> names;
  for (size_t r = 1; r < payroll.size(); ++r) names.push_back(payroll[r][0]);
  EXPECT_NE(std::find(names.begin(), names.end(), "山田"), names.end()) << json(names).dump();
  EXPECT_NE(std::find(names.begin(), names.end(), "佐藤"), names.end()) << json(names).dump();

  const std::string expected = expect_payroll_download(office, month);
  // The table shows what the file holds: its names, in its order.
  const std::string csv = utf8_from_sjis(expected);
  size_t at = csv.find('\n') + 1;
  for (const std::string& name : names) {
    EXPECT_EQ(csv.compare(at, name.size(), name), 0) << name << " in\n" << csv;
    at = csv.find('\n', at) + 1;
  }

  // The chooser moves to another month's page.
  ASSERT_TRUE(office.submit_form("form[action='/month']", {{"m", "2025-01"}})) << office.problem;
  EXPECT_EQ(office.evaluate("location.pathname + location.search"), "/month?m=2025-01");
  EXPECT_EQ(office.evaluate("document.querySelector('h1').textContent"), "月次 2025/01/01〜2025/01/31");

  // 訂正: 鈴木's forgotten check-out two days ago is mended through its
  // flag's form; the page says so, the flag is gone, only corrections.txt
  // was written, and 月次 counts his day, its download still the report's.
  const std::string came = stamp_utc(suzuki_came);  // "YYYY/MM/DD hh:mm:ss"
  const std::string his_month = came.substr(0, 4) + "-" + came.substr(5, 2);
  const std::string his_flag_form = "form[action='/corrections/add']:has(input[name=name][value='鈴木'])";
  ASSERT_TRUE(office.open("/month?m=" + his_month)) << office.problem;
  const json flagged_row = office.evaluate(payroll_row("鈴木"));
  ASSERT_TRUE(flagged_row.is_array()) << office.problem;
  EXPECT_NE(flagged_row.back(), "") << "no flag on 鈴木's forgotten check-out: " << flagged_row.dump();
  const std::string log_before = read_file(data / "in_out.txt");
  const std::string state_before = read_file(suzuki_state);
  ASSERT_TRUE(office.open("/corrections?m=" + his_month)) << office.problem;
  ASSERT_TRUE(office.submit_form(his_flag_form, {{"direction", "out"},
                                                 {"time", came.substr(0, 4) + "-" + came.substr(5, 2) + "-" +
                                                              came.substr(8, 2) + "T18:00"},
                                                 {"by", "事務 田中"},
                                                 {"reason", "退室の打刻忘れ"}}))
      << office.problem;
  EXPECT_EQ(office.evaluate("location.pathname + location.search"), "/corrections?m=" + his_month + "&done=add");
  EXPECT_EQ(office.evaluate("document.querySelector('.message.error')"), nullptr);
  EXPECT_EQ(office.evaluate("document.querySelector(" + js_string(his_flag_form) + ")"), nullptr)
      << "鈴木's flag is still open";
  EXPECT_NE(read_file(data / "corrections.txt").find(sjis("退室の打刻忘れ")), std::string::npos);
  EXPECT_EQ(read_file(data / "in_out.txt"), log_before) << "the office page wrote the clock's log";
  EXPECT_EQ(read_file(suzuki_state), state_before) << "the office page wrote a state file";

  ASSERT_TRUE(office.open("/month?m=" + his_month)) << office.problem;
  const json mended_row = office.evaluate(payroll_row("鈴木"));
  ASSERT_TRUE(mended_row.is_array()) << office.problem;
  EXPECT_EQ(mended_row.back(), "") << mended_row.dump();
  EXPECT_NE(mended_row[2], flagged_row[2]) << "his hours did not follow: " << mended_row.dump();
  expect_payroll_download(office, his_month);

  EXPECT_EQ(mended_row[2], "8:00") << "09:00 to 18:00 less the law's hour of break: " << mended_row.dump();

  // 設定: a bad value is refused and nothing written; no break at all is
  // saved, and 鈴木's day counts its whole nine hours.
  ASSERT_TRUE(office.open("/settings")) << office.problem;
  ASSERT_TRUE(office.submit_form("form[action='/settings']", {{"closing_day", "31"}})) << office.problem;
  EXPECT_NE(office.evaluate("document.getElementById('refused')"), nullptr) << "closing_day 31 was taken";
  EXPECT_FALSE(fs::exists(data / "portelia.ini")) << "a refused form wrote portelia.ini";
  ASSERT_TRUE(office.open("/settings")) << office.problem;
  ASSERT_TRUE(office.submit_form("form[action='/settings']", {{"break", "none"}})) << office.problem;
  EXPECT_EQ(office.evaluate("location.pathname + location.search"), "/settings?saved=1");
  EXPECT_NE(read_file(data / "portelia.ini").find("break = none"), std::string::npos);
  ASSERT_TRUE(office.open("/month?m=" + his_month)) << office.problem;
  const json unbroken_row = office.evaluate(payroll_row("鈴木"));
  ASSERT_TRUE(unbroken_row.is_array()) << office.problem;
  EXPECT_EQ(unbroken_row[2], "9:00") << unbroken_row.dump();
  expect_payroll_download(office, his_month);
}

}  // namespace
