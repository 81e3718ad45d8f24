// portelia.ini as an office writes it by hand: good lines and what they set,
// bad lines and what the reader says of them, and the file the office page
// writes back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formats/month_settings.h"
#include "formats/text_code.h"

namespace {

// The file's bytes for UTF-8 lines: Shift-JIS, CR LF.
std::string file_bytes(const std::vector<std::string>& lines) {
  std::string utf8;
  for (const std::string& line : lines) utf8 += line + "\r\n";
  std::string sjis;
  EXPECT_TRUE(sjis_from_utf8(utf8, &sjis)) << utf8;
  return sjis;
}

std::string sjis(const std::string& utf8) {
  std::string text;
  EXPECT_TRUE(sjis_from_utf8(utf8, &text));
  return text;
}

constexpr int64_t h = 3600, m = 60;

struct good_case {
  const char* story;
  std::vector<std::string> lines;
  std::function<void(month_settings&)> expected;  // applied to the defaults
};

const good_case good_cases[] = {
    {"an empty file keeps every default", {}, [](month_settings&) {}},
    {"comments and blank lines", {"; the office's rules", "# closing_day = 20", "", "[month]", "   "},
     [](month_settings&) {}},
    {"a closing day of 20 and of the month's end",
     {"[month]", "closing_day = 20"}, [](month_settings& s) { s.closing_day = 20; }},
    {"blanks around key and value, a leading zero",
     {"[month]", "\tclosing_day=05  "}, [](month_settings& s) { s.closing_day = 5; }},
    {"the largest closing day", {"[month]", "closing_day = 28"}, [](month_settings& s) { s.closing_day = 28; }},
    {"the day starts at midnight, at 23:59 and with two digits",
     {"[month]", "day_starts = 00:00"}, [](month_settings& s) { s.day_starts = 0; }},
    {"the latest day start", {"[month]", "day_starts = 23:59"},
     [](month_settings& s) { s.day_starts = 23 * h + 59 * m; }},
    {"a week from Monday, a legal day off on Saturday, the 44-hour week",
     {"[month]", "week_starts = 月", "legal_day_off = 土", "weekly_limit = 44"},
     [](month_settings& s) { s.week_starts = 1, s.legal_day_off = 6, s.weekly_limit = 44; }},
    {"six scheduled days in any order, blanks between",
     {"[month]", "scheduled_days = 土 月火水木金"}, [](month_settings& s) { s.scheduled_days = 0x7e; }},
    {"no scheduled day at all", {"[month]", "scheduled_days ="}, [](month_settings& s) { s.scheduled_days = 0; }},
    {"scheduled hours of 7:30, holidays worked",
     {"[month]", "scheduled_hours = 7:30", "holidays_off = no"},
     [](month_settings& s) { s.scheduled_hours = 7 * h + 30 * m, s.holidays_off = false; }},
    {"a 24-hour shift's scheduled hours", {"[month]", "scheduled_hours = 24:00"},
     [](month_settings& s) { s.scheduled_hours = 24 * h; }},
    {"days off apart by commas and blanks, a span across the year's end, 29 February",
     {"[month]", "days_off = 12/29-1/3, 8/13-8/15 2/29"},
     [](month_settings& s) { s.days_off = {{12, 29, 1, 3}, {8, 13, 8, 15}, {2, 29, 2, 29}}; }},
    {"no break, monthly rounding", {"[month]", "break = none", "round_month = 30"},
     [](month_settings& s) { s.breaks = {break_kind::none, {}}, s.round_month = true; }},
    {"an office's own break steps", {"[month]", "break = 6:00=0:45, 8:00=1:00"},
     [](month_settings& s) { s.breaks = {break_kind::fixed, {{6 * h, 45 * m}, {8 * h, h}}}; }},
    {"the clock's open-stay limit, 0 for the pure toggle", {"[clock]", "open_stay = 0:00"},
     [](month_settings& s) { s.open_stay = 0; }},
    {"a part-timer and a night guard; a second section of one name adds to the first",
     {"[人 山田 花子]", "scheduled_days = 月水金", "scheduled_hours = 6:00", "[人　佐藤]", "open_stay = 30:00",
      "break = 12:00=2:00", "[人 山田 花子]", "break = none"},
     [](month_settings& s) {
       s.people = {{sjis("山田 花子"), 0x2a, 6 * h, {}, break_rule{break_kind::none, {}}},
                   {sjis("佐藤"), {}, {}, 30 * h, break_rule{break_kind::fixed, {{12 * h, 2 * h}}}}};
     }},
    {"a name whose last byte is the bracket's byte stays whole",
     {"[人 ソ]"},  // ソ is 0x83 0x5C; 表 would be 0x95 0x5C
     [](month_settings& s) { s.people = {{sjis("ソ"), {}, {}, {}, {}}}; }},
};

TEST(month_settings, good_lines_set_their_keys) {
  for (const good_case& c : good_cases) {
    std::vector<settings_problem> problems;
    const month_settings read = read_month_settings(file_bytes(c.lines), &problems);
    month_settings expected;
    c.expected(expected);
    EXPECT_TRUE(read == expected) << c.story;
    EXPECT_TRUE(problems.empty()) << c.story << ": " << (problems.empty() ? "" : problems[0].what);
  }
}

TEST(month_settings, the_defaults_are_those_of_an_office_without_the_file) {
  std::vector<settings_problem> problems;
  const month_settings s = read_month_settings("", &problems);
  EXPECT_EQ(s.closing_day, 0);
  EXPECT_EQ(s.day_starts, 5 * h);
  EXPECT_EQ(s.week_starts, 0);
  EXPECT_EQ(s.weekly_limit, 40);
  EXPECT_EQ(s.legal_day_off, 0);
  EXPECT_EQ(s.scheduled_days, 0x3eu);
  EXPECT_EQ(s.scheduled_hours, 8 * h);
  EXPECT_TRUE(s.holidays_off);
  EXPECT_TRUE(s.days_off.empty());
  EXPECT_EQ(s.breaks.kind, break_kind::law);
  EXPECT_FALSE(s.round_month);
  EXPECT_EQ(s.open_stay, 16 * h);
}

struct bad_case {
  std::vector<std::string> lines;
  std::vector<std::string> problems;  // as settings_problem_text gives them
  std::function<void(month_settings&)> expected;  // the record all the same
};

const bad_case bad_cases[] = {
    {{"[month]", "closing_day = 20", "closing_day = 29"},
     {"portelia.ini 3行: closing_day が二度あります"}, [](month_settings& s) { s.closing_day = 20; }},
    {{"[month]", "day_starts = 5:00", "closing_day = 29", "weekly_limit = 44"},
     {"portelia.ini 3行: closing_day は 0 から 28 の数です"}, [](month_settings& s) { s.weekly_limit = 44; }},
    {{"[month]", "closing_day = -1", "closing_day = 1 5"},
     {"portelia.ini 2行: closing_day は 0 から 28 の数です", "portelia.ini 3行: closing_day が二度あります"}, {}},
    {{"[month]", "closing_day ="}, {"portelia.ini 2行: closing_day は 0 から 28 の数です"}, {}},
    {{"[month]", "day_starts = 24:00", "week_starts = 月火", "weekly_limit = 48", "legal_day_off = 日曜"},
     {"portelia.ini 2行: day_starts は 0:00 から 23:59 の時刻です",
      "portelia.ini 3行: week_starts は 日月火水木金土 のどれか一つです",
      "portelia.ini 4行: weekly_limit は 40 か 44 です",
      "portelia.ini 5行: legal_day_off は 日月火水木金土 のどれか一つです"}, {}},
    {{"[month]", "day_starts = 5:0", "scheduled_hours = 24:01", "scheduled_days = 月火水木金祝",
      "holidays_off = はい"},
     {"portelia.ini 2行: day_starts は 0:00 から 23:59 の時刻です",
      "portelia.ini 3行: scheduled_hours は 0:00 から 24:00 の時間です",
      "portelia.ini 4行: scheduled_days は 月火水木金 のような曜日の並びです",
      "portelia.ini 5行: holidays_off は yes か no です"}, {}},
    {{"[month]", "days_off = 12/29-1/3 2/30", "days_off = 13/1", "round_month = 15"},
     {"portelia.ini 2行: days_off は 12/29-1/3 8/13 のような日付か期間の並びです",
      "portelia.ini 3行: days_off が二度あります",
      "portelia.ini 4行: round_month は none か 30 です"}, {}},
    {{"[month]", "break = 8:00=1:00 6:00=0:45"},
     {"portelia.ini 2行: break は law、none か 6:00=0:45 8:00=1:00 のような短い順の決まりです"}, {}},
    {{"[month]", "break = 6:00"},
     {"portelia.ini 2行: break は law、none か 6:00=0:45 8:00=1:00 のような短い順の決まりです"}, {}},
    {{"[clock]", "open_stay = 100:00", "closing_day = 20"},
     {"portelia.ini 2行: open_stay は 0:00 から 99:59 の時間です",
      "portelia.ini 3行: [clock] に書けるのは open_stay だけです"}, {}},
    {{"closing_day = 20", "[month]", "closing-day = 20", "closing_day 20", "締日 = 20"},
     {"portelia.ini 1行: 見出し ([month] など) より前の行です",
      "portelia.ini 3行: [month] に closing-day というキーはありません",
      "portelia.ini 4行: 「キー = 値」の形ではありません",
      "portelia.ini 5行: [month] にないキーです"}, {}},
    {{"[月]", "closing_day = 20", "[month", "[人 ]", "[人山田]"},
     {"portelia.ini 1行: 見出しは [month]、[clock]、[人 名前] のどれかです",
      "portelia.ini 3行: 見出しは [month]、[clock]、[人 名前] のどれかです",
      "portelia.ini 4行: [人 名前] の名前がありません",
      "portelia.ini 5行: 見出しは [month]、[clock]、[人 名前] のどれかです"}, {}},
    {{"[人 山田]", "closing_day = 20", "scheduled_hours = 25:00", "open_stay = 6", "scheduled_days = 月火"},
     {"portelia.ini 2行: [人 名前] に書けるのは scheduled_days、scheduled_hours、open_stay、break だけです",
      "portelia.ini 3行: scheduled_hours は 0:00 から 24:00 の時間です",
      "portelia.ini 4行: open_stay は 0:00 から 99:59 の時間です"},
     [](month_settings& s) { s.people = {{sjis("山田"), 0x06, {}, {}, {}}}; }},
};

TEST(month_settings, a_bad_line_is_named_and_the_rest_still_read) {
  for (const bad_case& c : bad_cases) {
    std::vector<settings_problem> problems;
    const month_settings read = read_month_settings(file_bytes(c.lines), &problems);
    std::vector<std::string> texts;
    for (const settings_problem& p : problems) texts.push_back(settings_problem_text("portelia.ini", p));
    EXPECT_EQ(texts, c.problems) << c.lines[0];
    month_settings expected;
    if (c.expected) c.expected(expected);
    EXPECT_TRUE(read == expected) << c.lines[0];
  }
}

TEST(month_settings, a_file_saved_as_utf8_is_named_so) {
  std::vector<settings_problem> problems;
  const month_settings s =
      read_month_settings("\xEF\xBB\xBF[month]\r\nclosing_day = 20\r\nclosing_day = 21\r\n", &problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(settings_problem_text("portelia.ini", problems[0]),
            "portelia.ini 1行: UTF-8 で保存されています。Shift-JIS で保存してください");
  EXPECT_EQ(problems[1].line, 3) << "the lines after the mark keep their numbers";
  EXPECT_EQ(s.closing_day, 20);
}

TEST(month_settings, lines_may_end_in_lf_alone_and_the_last_without_one) {
  std::vector<settings_problem> problems;
  const month_settings s = read_month_settings("[month]\nclosing_day = 15\n[clock]\r\nopen_stay = 12:00", &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s.closing_day, 15);
  EXPECT_EQ(s.open_stay, 12 * h);
}

TEST(month_settings, the_office_page_writes_every_key_and_reads_back_the_same) {
  month_settings s;
  s.closing_day = 20;
  s.week_starts = 1;
  s.weekly_limit = 44;
  s.scheduled_days = 0x7f;
  s.scheduled_hours = 7 * h + 45 * m;
  s.holidays_off = false;
  s.days_off = {{12, 29, 1, 3}, {8, 13, 8, 13}};
  s.breaks = {break_kind::fixed, {{6 * h, 45 * m}, {8 * h, h}}};
  s.round_month = true;
  s.open_stay = 30 * h;
  s.people = {{sjis("山田"), 0x2a, 6 * h, {}, break_rule{break_kind::none, {}}}, {sjis("佐藤"), {}, {}, {}, {}}};
  std::string bytes;
  ASSERT_TRUE(write_month_settings(s, &bytes));
  EXPECT_EQ(bytes, file_bytes({"[month]", "closing_day = 20", "day_starts = 5:00", "week_starts = 月",
                               "weekly_limit = 44", "legal_day_off = 日", "scheduled_days = 月火水木金土日",
                               "scheduled_hours = 7:45", "holidays_off = no", "days_off = 12/29-1/3 8/13",
                               "break = 6:00=0:45 8:00=1:00", "round_month = 30", "", "[clock]",
                               "open_stay = 30:00", "", "[人 山田]", "scheduled_days = 月水金",
                               "scheduled_hours = 6:00", "break = none", "", "[人 佐藤]"}));
  std::vector<settings_problem> problems;
  EXPECT_TRUE(read_month_settings(bytes, &problems) == s);
  EXPECT_TRUE(problems.empty());

  std::string defaults;
  ASSERT_TRUE(write_month_settings(month_settings{}, &defaults));
  EXPECT_EQ(defaults, file_bytes({"[month]", "closing_day = 0", "day_starts = 5:00", "week_starts = 日",
                                  "weekly_limit = 40", "legal_day_off = 日", "scheduled_days = 月火水木金",
                                  "scheduled_hours = 8:00", "holidays_off = yes", "days_off =", "break = law",
                                  "round_month = none", "", "[clock]", "open_stay = 16:00"}));
}

struct unwritable_case {
  const char* story;
  std::function<void(month_settings&)> change;
};

const unwritable_case unwritable_cases[] = {
    {"closing day 29", [](month_settings& s) { s.closing_day = 29; }},
    {"day start at 24:00", [](month_settings& s) { s.day_starts = 24 * h; }},
    {"a time that is not whole minutes", [](month_settings& s) { s.scheduled_hours = 8 * h + 1; }},
    {"a negative time", [](month_settings& s) { s.open_stay = -60; }},
    {"a weekday past Saturday", [](month_settings& s) { s.week_starts = 7; }},
    {"a weekday set past Saturday", [](month_settings& s) { s.scheduled_days = 0x80; }},
    {"a weekly limit of 48", [](month_settings& s) { s.weekly_limit = 48; }},
    {"30 February", [](month_settings& s) { s.days_off = {{2, 30, 3, 1}}; }},
    {"break steps not rising", [](month_settings& s) { s.breaks = {break_kind::fixed, {{8 * h, h}, {6 * h, 45 * m}}}; }},
    {"fixed break without steps", [](month_settings& s) { s.breaks = {break_kind::fixed, {}}; }},
    {"the law's break with steps", [](month_settings& s) { s.breaks = {break_kind::law, {{6 * h, h}}}; }},
    {"an empty name", [](month_settings& s) { s.people = {{"", {}, {}, {}, {}}}; }},
    {"a name with a blank at its end", [](month_settings& s) { s.people = {{"A ", {}, {}, {}, {}}}; }},
    {"a name with a line break", [](month_settings& s) { s.people = {{"A\r\nB", {}, {}, {}, {}}}; }},
    {"a name cut inside a character", [](month_settings& s) { s.people = {{"A\x93", {}, {}, {}, {}}}; }},
    {"one name twice", [](month_settings& s) { s.people = {{"A", {}, 6 * h, {}, {}}, {"A", {}, {}, h, {}}}; }},
};

TEST(month_settings, a_record_the_file_cannot_say_is_not_written) {
  for (const unwritable_case& c : unwritable_cases) {
    month_settings s;
    c.change(s);
    std::string bytes;
    EXPECT_FALSE(write_month_settings(s, &bytes)) << c.story;
  }
}

TEST(month_settings, days_off_spans_cross_the_year_end) {
  const std::vector<day_span> spans = {{12, 29, 1, 3}, {8, 13, 8, 15}};
  const struct {
    int month, day;
    bool off;
  } days[] = {{12, 28, false}, {12, 29, true}, {12, 31, true}, {1, 1, true}, {1, 3, true},  {1, 4, false},
              {8, 12, false},  {8, 13, true},  {8, 15, true},  {8, 16, false}, {6, 1, false}};
  for (const auto& d : days) EXPECT_EQ(in_days_off(spans, d.month, d.day), d.off) << d.month << "/" << d.day;
}

}  // namespace
