// Pay periods by closing day, and which days an office's settings make
// scheduled working days.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "report/civil_time.h"
#include "report/work_calendar.h"

namespace {

int64_t day_of(const char* date) {
  int64_t day = 0;
  EXPECT_TRUE(parse_date(date, &day)) << date;
  return day;
}

TEST(work_calendar, a_pay_period_ends_on_its_closing_day) {
  const struct {
    int year, month, closing_day;
    const char* first;
    const char* last;
  } cases[] = {
      {2026, 4, 0, "2026/04/01", "2026/04/30"},  {2026, 4, 20, "2026/03/21", "2026/04/20"},
      {2026, 1, 20, "2025/12/21", "2026/01/20"}, {2026, 12, 0, "2026/12/01", "2026/12/31"},
      {2024, 2, 0, "2024/02/01", "2024/02/29"},  {2026, 3, 28, "2026/03/01", "2026/03/28"},
      {2024, 3, 28, "2024/02/29", "2024/03/28"}, {2026, 5, 1, "2026/04/02", "2026/05/01"},
  };
  for (const auto& c : cases) {
    int64_t first = 0, last = 0;
    pay_period(c.year, c.month, c.closing_day, &first, &last);
    EXPECT_EQ(date_text(first) + " " + date_text(last), std::string(c.first) + " " + c.last)
        << c.year << "-" << c.month << " closing " << c.closing_day;
  }
}

TEST(work_calendar, the_week_of_a_periods_first_day) {
  // 21 March 2026 is a Saturday.
  EXPECT_EQ(date_text(week_first_day(day_of("2026/03/21"), 0)), "2026/03/15");
  EXPECT_EQ(date_text(week_first_day(day_of("2026/03/21"), 1)), "2026/03/16");
  EXPECT_EQ(date_text(week_first_day(day_of("2026/03/21"), 6)), "2026/03/21");
  EXPECT_EQ(date_text(week_first_day(day_of("2026/03/22"), 1)), "2026/03/16");
}

struct scheduled_case {
  const char* story;
  std::function<void(month_settings&)> settings;
  bool with_person;  // the person's own section: 月水金
  const char* date;
  bool scheduled;
};

const scheduled_case scheduled_cases[] = {
    {"a Wednesday", {}, false, "2026/04/22", true},
    {"a Saturday", {}, false, "2026/04/25", false},
    {"a Sunday", {}, false, "2026/04/26", false},
    {"Showa Day", {}, false, "2026/04/29", false},
    {"the substitute holiday of 6 May", {}, false, "2026/05/06", false},
    {"Showa Day when holidays are worked", [](month_settings& s) { s.holidays_off = false; }, false,
     "2026/04/29", true},
    {"the year-end days off", [](month_settings& s) { s.days_off = {{12, 29, 1, 3}}; }, false, "2026/12/30",
     false},
    {"the days off reach across New Year", [](month_settings& s) { s.days_off = {{12, 29, 1, 3}}; }, false,
     "2027/01/04", true},
    {"Saturday scheduled", [](month_settings& s) { s.scheduled_days = 0x7e; }, false, "2026/04/25", true},
    {"a Sunday scheduled is still the legal day off", [](month_settings& s) { s.scheduled_days = 0x7f; },
     false, "2026/04/26", false},
    {"the legal day off on Saturday, Sunday scheduled",
     [](month_settings& s) { s.scheduled_days = 0x7f, s.legal_day_off = 6; }, false, "2026/04/26", true},
    {"the part-timer's Tuesday", {}, true, "2026/04/21", false},
    {"the part-timer's Wednesday", {}, true, "2026/04/22", true},
};

TEST(work_calendar, scheduled_days_follow_the_settings) {
  for (const scheduled_case& c : scheduled_cases) {
    month_settings s;
    if (c.settings) c.settings(s);
    person_settings person{"", 0x2a, {}, {}, {}};
    EXPECT_EQ(is_scheduled_day(s, c.with_person ? &person : nullptr, day_of(c.date)), c.scheduled) << c.story;
  }
}

TEST(work_calendar, a_persons_own_keys_override_the_offices) {
  month_settings s;
  s.weekly_limit = 44;
  s.week_starts = 1;
  s.legal_day_off = 6;
  s.breaks = {break_kind::none, {}};
  person_settings own{"", {}, 6 * 3600, 30 * 3600, break_rule{break_kind::law, {}}};
  person_settings none{"", {}, {}, {}, {}};
  EXPECT_EQ(scheduled_hours_of(s, &own), 6 * 3600);
  EXPECT_EQ(scheduled_hours_of(s, &none), 8 * 3600);
  EXPECT_EQ(open_stay_of(s, &own), 30 * 3600);
  EXPECT_EQ(open_stay_of(s, nullptr), 16 * 3600);
  const payroll_terms terms = payroll_terms_of(s, &own);
  EXPECT_EQ(terms.weekly_limit, 44 * 3600);
  EXPECT_EQ(terms.week_starts, 1);
  EXPECT_EQ(terms.legal_day_off, 6);
  EXPECT_EQ(terms.breaks.kind, break_kind::law);
  EXPECT_EQ(payroll_terms_of(s, nullptr).breaks.kind, break_kind::none);
}

}  // namespace
