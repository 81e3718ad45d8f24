// The office pages as a person sees them on a 1366 x 768 screen and on a
// phone (390 x 844), from an office of five: day shifts, a night shift, a
// forgotten check-out, work on a national holiday, people in right now.
// Every page fits the screen's width (wide tables scroll in their own box),
// and the month prints on A4. With PORTELIA_OFFICE_SCREENSHOTS set to a
// folder, the pictures are kept there (office-today.png,
// office-today-phone.png, ..., office-month-print.png) for docs/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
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

struct member {
  const char* idm;
  const char* name;
};

constexpr member staff[] = {{"0123456789ABCDEF", "山田太郎"}, {"FEDCBA9876543210", "佐藤花子"},
                            {"0011223344556677", "鈴木一郎"}, {"8899AABBCCDDEEFF", "高橋美咲"},
                            {"1122334455667788", "田中健"}};

// Seconds since 1970 of 2026-04-`day` `hour`:`minute` UTC (days past the
// 30th run on into May).
int64_t april(int day, int hour, int minute) {
  return 1774915200 + int64_t{day} * 86400 + hour * 3600 + minute * 60;  // 1774915200: 2026-03-31 00:00
}

// The office's data: April 2026 in full, then the work day holding `now`.
// Returns the lines of in_out.txt; writes the state files of today.
std::string make_office(const fs::path& data, int64_t now) {
  std::string roster;
  for (const member& m : staff) roster += roster_line(m.idm, april(1, 8, 0) - 86400 * 40, sjis(m.name));
  EXPECT_TRUE(write_file(data / "idm_list.txt", roster));
  EXPECT_TRUE(write_file(data / "portelia.ini", sjis("[month]\r\nclosing_day = 0\r\n\r\n[人 田中健]\r\n"
                                                     "scheduled_days = 火木\r\nscheduled_hours = 5:00\r\n")));

  struct line {
    int64_t at;
    bool in;
    int who;
  };
  std::vector<line> lines;
  const auto stay = [&lines](int who, int64_t from, int64_t to) {
    lines.push_back({from, true, who});
    if (to > 0) lines.push_back({to, false, who});
  };
  for (int day = 1; day <= 30; ++day) {
    const int weekday = (day + 2) % 7;  // 2026-04-01 is a Wednesday (3)
    const bool workday = weekday >= 1 && weekday <= 5 && day != 29;  // 4/29 昭和の日
    const int jitter = (day * 7) % 11;
    if (workday) {
      stay(0, april(day, 8, 50 + jitter / 2), april(day, 18, jitter));
      stay(1, april(day, 9, 25 + jitter), april(day, 12, 0));
      stay(1, april(day, 12, 45), april(day, 16, 30 + jitter));
      stay(2, april(day, 10, jitter), day == 14 ? 0 : april(day, 19, 5 + jitter));  // forgot to leave on the 14th
      if (weekday == 2 || weekday == 4) stay(4, april(day, 13, jitter), april(day, 18, 2));
    }
    if (weekday == 1 || weekday == 3 || weekday == 5) stay(3, april(day, 21, 55 + jitter / 3), april(day + 1, 6, 4));
  }
  stay(4, april(29, 9, 0), april(29, 15, 10));  // on the holiday

  // Today's work day (starting at 05:00): 高橋 ends a night shift, three
  // come in, 佐藤 steps out and back.
  const int64_t day_start = (now - 5 * 3600) / 86400 * 86400 + 5 * 3600;
  const auto part = [&](double share) { return day_start + static_cast<int64_t>((now - day_start) * share); };
  lines.push_back({day_start - 7 * 3600, true, 3});
  lines.push_back({part(0.1), false, 3});
  lines.push_back({part(0.2), true, 0});
  lines.push_back({part(0.35), true, 1});
  lines.push_back({part(0.5), true, 2});
  lines.push_back({part(0.7), false, 1});
  lines.push_back({part(0.85), true, 1});

  std::stable_sort(lines.begin(), lines.end(), [](const line& a, const line& b) { return a.at < b.at; });
  std::string log;
  std::vector<std::optional<line>> last(std::size(staff));
  for (const line& l : lines) {
    log += log_line(l.at, l.in ? in_label : out_label, sjis(staff[l.who].name));
    last[static_cast<size_t>(l.who)] = l;
  }
  for (size_t who = 0; who < std::size(staff); ++who) {
    const fs::path state = data / (std::string(staff[who].idm) + "_inf.txt");
    EXPECT_TRUE(write_file(state, last[who]->in ? "state 1\r\n" : "state 0\r\n"));
    EXPECT_TRUE(set_file_time(state, last[who]->at));
  }
  return log;
}

struct page_shot {
  const char* name;  // the picture's name: office-NAME.png
  const char* path;
  const char* title;  // the start of its <h1>
};

constexpr page_shot pages[] = {{"today", "/", "今日"},
                               {"month", "/month?m=2026-04", "月次"},
                               {"corrections", "/corrections?m=2026-04", "訂正"},
                               {"staff", "/staff", "職員"},
                               {"settings", "/settings", "設定"}};

struct screen {
  const char* suffix;
  int width, height;
  bool mobile;
};

constexpr screen screens[] = {{"", 1366, 768, false}, {"-phone", 390, 844, true}};

TEST(office_look, every_page_fits_its_screen_and_the_month_prints_on_a4) {
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium (Debian package) is not installed";
  temp_folder made("portelia-office-look");
  const fs::path data = made / "data";
  fs::create_directories(data);
  fs::create_directories(made / "browser");
  ASSERT_TRUE(write_file(data / "in_out.txt", make_office(data, std::time(nullptr))));
  const char* keep = std::getenv("PORTELIA_OFFICE_SCREENSHOTS");

  office_in_browser office(PORTELIA_OFFICE_PROGRAM, data, made / "browser", {{"TZ", "UTC0"}, {"LANG", "C.UTF-8"}});
  ASSERT_TRUE(office.ready()) << office.problem;
  ASSERT_TRUE(office.log_in()) << office.problem;
  for (const screen& s : screens) {
    ASSERT_TRUE(office.set_screen(s.width, s.height, s.mobile)) << office.problem;
    for (const page_shot& p : pages) {
      SCOPED_TRACE(std::string(p.path) + " at " + std::to_string(s.width));
      ASSERT_TRUE(office.open(p.path)) << office.problem;
      const json facts = office.evaluate(
          "({title: document.querySelector('h1')?.textContent ?? '', width: document.documentElement.scrollWidth,"
          " screen: innerWidth})");
      ASSERT_TRUE(facts.is_object()) << office.problem;
      EXPECT_EQ(facts["title"].get<std::string>().rfind(p.title, 0), 0u) << facts.dump();
      // Nothing but a table's own box scrolls sideways (a phone would
      // widen its layout to the page: the page's width is held to the
      // screen's, not to the layout's).
      EXPECT_LE(facts["width"].get<int>(), s.width) << facts.dump();
      const std::string png = office.screenshot();
      ASSERT_EQ(png.substr(1, 3), "PNG") << office.problem;
      if (keep) write_file(fs::path(keep) / ("office-" + std::string(p.name) + s.suffix + ".png"), png);
    }
  }

  // The month on paper: A4 pages, and a look at the first as printed.
  ASSERT_TRUE(office.set_screen(1366, 768, false)) << office.problem;
  ASSERT_TRUE(office.open("/month?m=2026-04")) << office.problem;
  const std::string pdf = office.print_pdf();
  EXPECT_TRUE(std::regex_search(pdf, std::regex(R"(/MediaBox\s*\[\s*0 0 59[45]\.\d+ 84[12]\.\d+\s*\])")))
      << "the printed month is not A4";
  // The first page as the print style lays it out: A4's 210 x 297 mm less
  // 12 mm margins, at 96 pixels an inch.
  ASSERT_TRUE(office.set_screen(703, 1032, false)) << office.problem;
  ASSERT_TRUE(office.set_print_media(true)) << office.problem;
  const json printed_width = office.evaluate("document.documentElement.scrollWidth");
  EXPECT_LE(printed_width, 703) << "the printed month is wider than A4's printable width";
  const std::string printed = office.screenshot();
  ASSERT_EQ(printed.substr(1, 3), "PNG") << office.problem;
  if (keep) write_file(fs::path(keep) / "office-month-print.png", printed);
}

}  // namespace
