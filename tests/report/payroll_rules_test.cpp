// Months worked out by hand from the labour rules: each row is one work day,
// its stays, and the figures a payroll clerk expects, with the reasoning
// beside it. Columns: 労働時間 所定内 法定内残業 法定外残業 60時間超 深夜
// 法定休日労働 休憩控除.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "report/civil_time.h"
#include "report/payroll_rules.h"

namespace {

constexpr int64_t h = 3600, m = 60;

// "H:MM" or "HH:MM", hours past 24 included.
int64_t clock_of(const std::string& text) {
  int hours = 0, minutes = 0;
  EXPECT_EQ(std::sscanf(text.c_str(), "%d:%d", &hours, &minutes), 2) << text;
  return hours * h + minutes * m;
}

int64_t day_of(const char* date) {
  int64_t day = 0;
  EXPECT_TRUE(parse_date(date, &day)) << date;
  return day;
}

std::string hm(int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / h),
                static_cast<long long>(seconds % h / m));
  return text;
}

// The eight times of figures, in the table's column order.
std::string columns(const payroll_figures& f) {
  return hm(f.worked) + " " + hm(f.scheduled) + " " + hm(f.within_limits) + " " + hm(f.overtime) + " " +
         hm(f.over_60) + " " + hm(f.late_night) + " " + hm(f.legal_day_off) + " " + hm(f.break_taken);
}

struct day_row {
  const char* date;                // the work day, "YYYY/MM/DD"
  const char* scheduled;           // its scheduled hours, or "" for a day off
  std::vector<const char*> stays;  // "HH:MM-HH:MM" from the work day's midnight; "30:00" is 6:00 next day
  const char* figures;             // the columns
  const char* why;
};

struct month_case {
  const char* story;
  payroll_terms terms;
  const char* first_day;  // the period's; rows before it are its first week's context
  std::vector<day_row> rows;
  int days_worked;
  const char* total;  // the period's columns
};

payroll_terms terms(int64_t weekly_limit = 40 * h, int week_starts = 0) {
  payroll_terms t;
  t.weekly_limit = weekly_limit;
  t.week_starts = week_starts;
  return t;
}

// April 2026 starts on a Wednesday; Sundays are 5, 12, 19 and 26 April; 29
// April (Wednesday) is Showa Day. The legal day off is Sunday throughout.
const month_case months[] = {
    {"a full-timer's April: breaks, the 40-hour week, nights into and out of the legal day off",
     terms(), "2026/04/01",
     {
         {"2026/03/30", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00",
          "context: March, but the week (29 March - 4 April) counts it; 9:00 recorded, over 9:00 60 min"},
         {"2026/03/31", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "context; week 16:00"},
         {"2026/04/01", "8:00", {"09:00-15:00"}, "6:00 6:00 0:00 0:00 0:00 0:00 0:00 0:00",
          "exactly 6:00: no break owed; week 22:00"},
         {"2026/04/02", "8:00", {"09:00-15:30"}, "6:00 6:00 0:00 0:00 0:00 0:00 0:00 0:30",
          "6:30: the part over 6:00 goes, 6:00 worked; week 28:00"},
         {"2026/04/03", "8:00", {"09:00-15:45"}, "6:00 6:00 0:00 0:00 0:00 0:00 0:00 0:45",
          "6:45: 45 min; week 34:00"},
         {"2026/04/04", "", {"09:00-17:20"}, "7:35 0:00 6:00 1:35 0:00 0:00 0:00 0:45",
          "Saturday, a day off: 8:20 less 45 min is 7:35 within the limits, but the week reaches 41:35, so "
          "its last 1:35 is overtime"},
         {"2026/04/06", "8:00", {"09:00-17:45"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 0:45",
          "8:45: 45 min leaves 8:00, still no more than 8 h; new week 8:00"},
         {"2026/04/07", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00",
          "9:00: 60 min; week 16:00"},
         {"2026/04/08", "8:00", {"09:00-19:00"}, "9:00 8:00 0:00 1:00 0:00 0:00 0:00 1:00",
          "10:00 less 60 min: 1:00 past 8 h is daily overtime; week 24:00 (daily overtime not counted)"},
         {"2026/04/09", "8:00", {"09:00-12:00", "12:30-18:30"}, "8:30 8:00 0:00 0:30 0:00 0:00 0:00 0:30",
          "9:00 with a recorded 30 min: past 8 h needs 60 min in all, so 30 more; week 32:00"},
         {"2026/04/10", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00",
          "week exactly 40:00: not passed"},
         {"2026/04/11", "", {"22:00-30:00"}, "7:15 0:00 0:00 2:00 0:00 7:00 5:15 0:45",
          "Saturday night into Sunday: 22-24 is Saturday's (night), 0-6 the legal day off's; 8:00 owes 45 min, "
          "off Sunday's daytime 5-6 first; Saturday's 2:00 passes the 40 h week: overtime; night 2:00 + 5:00"},
         {"2026/04/13", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "week 8:00"},
         {"2026/04/18", "", {"22:00-29:00"}, "6:15 0:00 1:15 0:00 0:00 6:15 5:00 0:45",
          "all night, 2:00 Saturday and 5:00 on the legal day off: the 45 min come off Saturday's, not the "
          "holiday's; Saturday's 1:15 within the limits (week 9:15)"},
         {"2026/04/19", "8:00", {"18:00-27:00"}, "8:00 0:00 3:00 0:00 0:00 5:00 5:00 1:00",
          "begins on the legal day off: 18-24 holiday work (60 min off its daytime), 0-3 Monday ordinary, "
          "counted for the new week (3:00) within the limits, as the legal day off has no scheduled hours "
          "whatever the caller says; night 22-3"},
         {"2026/04/20", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "week 11:00"},
         {"2026/04/29", "", {"09:00-18:00"}, "8:00 0:00 8:00 0:00 0:00 0:00 0:00 1:00",
          "Showa Day, a scheduled day off, not the legal one: within the limits (week 8:00)"},
         {"2026/04/30", "8:00", {"13:00-23:30"}, "9:30 8:00 0:00 1:30 0:00 1:30 0:00 1:00",
          "10:30: 60 min off the daytime, so all 1:30 of 22:00-23:30 stays night; 1:30 past 8 h"},
     },
     16, "122:05 82:00 18:15 6:35 0:00 19:45 15:15 12:45"},

    {"60 hours of overtime passed on 22 April", terms(), "2026/04/01",
     {
         {"2026/04/01", "8:00", {"09:00-21:30"}, "11:30 8:00 0:00 3:30 0:00 0:00 0:00 1:00", "month 3:30"},
         {"2026/04/02", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "7:30"},
         {"2026/04/03", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "11:30"},
         {"2026/04/06", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "15:30"},
         {"2026/04/07", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "19:30"},
         {"2026/04/08", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "23:30"},
         {"2026/04/09", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "27:30"},
         {"2026/04/10", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00",
          "31:30; the week's 40:00 of scheduled hours does not pass 40"},
         {"2026/04/13", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "35:30"},
         {"2026/04/14", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "39:30"},
         {"2026/04/15", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "43:30"},
         {"2026/04/16", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "47:30"},
         {"2026/04/17", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "51:30"},
         {"2026/04/20", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "55:30"},
         {"2026/04/21", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00", "59:30"},
         {"2026/04/22", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 0:30 3:30 0:00 0:00 1:00",
          "63:30: the 3:30 past 60 h leave 法定外残業"},
         {"2026/04/23", "8:00", {"08:00-21:00"}, "12:00 8:00 0:00 0:00 4:00 0:00 0:00 1:00", "all past 60 h"},
     },
     17, "203:30 136:00 0:00 60:00 7:30 0:00 0:00 17:00"},

    {"a part-timer scheduled for 6 h", terms(), "2026/04/01",
     {
         {"2026/04/06", "6:00", {"09:00-16:45"}, "7:00 6:00 1:00 0:00 0:00 0:00 0:00 0:45",
          "works 7 h: the hour past 6 h is within the limits"},
         {"2026/04/08", "6:00", {"09:00-18:00"}, "8:00 6:00 2:00 0:00 0:00 0:00 0:00 1:00", "up to 8 h: within"},
         {"2026/04/10", "6:00", {"09:00-19:00"}, "9:00 6:00 2:00 1:00 0:00 0:00 0:00 1:00", "past 8 h: overtime"},
     },
     3, "24:00 18:00 5:00 1:00 0:00 0:00 0:00 2:45"},

    {"a shop of the 44-hour week, Saturdays 4 h", terms(44 * h), "2026/04/01",
     {
         {"2026/04/06", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "week 8:00"},
         {"2026/04/07", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "16:00"},
         {"2026/04/08", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "24:00"},
         {"2026/04/09", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "32:00"},
         {"2026/04/10", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "40:00"},
         {"2026/04/11", "4:00", {"09:00-14:00"}, "5:00 4:00 0:00 1:00 0:00 0:00 0:00 0:00",
          "5:00, no break (not over 6 h); 45:00 passes 44: the hour past the scheduled 4 goes"},
         {"2026/04/13", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "8:00"},
         {"2026/04/14", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "16:00"},
         {"2026/04/15", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "24:00"},
         {"2026/04/16", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "32:00"},
         {"2026/04/17", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "40:00"},
         {"2026/04/18", "4:00", {"09:00-13:00"}, "4:00 4:00 0:00 0:00 0:00 0:00 0:00 0:00",
          "44:00 exactly: no overtime (with 40 h it would all be)"},
     },
     12, "89:00 88:00 0:00 1:00 0:00 0:00 0:00 10:00"},

    {"a week from Saturday passed on a Friday: within-limits hours go first, then scheduled ones",
     terms(40 * h, 6), "2026/04/01",
     {
         {"2026/04/04", "", {"09:00-13:00"}, "4:00 0:00 4:00 0:00 0:00 0:00 0:00 0:00",
          "Saturday, a day off, first of the week: within the limits; week 4:00"},
         {"2026/04/06", "7:30", {"09:00-18:00"}, "8:00 7:30 0:30 0:00 0:00 0:00 0:00 1:00", "12:00"},
         {"2026/04/07", "7:30", {"09:00-18:00"}, "8:00 7:30 0:30 0:00 0:00 0:00 0:00 1:00", "20:00"},
         {"2026/04/08", "7:30", {"09:00-18:00"}, "8:00 7:30 0:30 0:00 0:00 0:00 0:00 1:00", "28:00"},
         {"2026/04/09", "7:30", {"09:00-18:00"}, "8:00 7:30 0:30 0:00 0:00 0:00 0:00 1:00", "36:00"},
         {"2026/04/10", "7:30", {"09:00-18:00"}, "8:00 4:00 0:00 4:00 0:00 0:00 0:00 1:00",
          "44:00: 4:00 past 40, the day's 0:30 within the limits and then 3:30 of its scheduled 7:30"},
     },
     6, "44:00 34:00 6:00 4:00 0:00 0:00 0:00 5:00"},

    {"closing day 20: the period from 21 March starts on a Saturday, its week began the Sunday before",
     terms(), "2026/03/21",
     {
         {"2026/03/16", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "context, week 8:00"},
         {"2026/03/17", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "context, 16:00"},
         {"2026/03/18", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "context, 24:00"},
         {"2026/03/19", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "context, 32:00"},
         {"2026/03/20", "", {"09:00-18:00"}, "8:00 0:00 8:00 0:00 0:00 0:00 0:00 1:00",
          "context: the spring equinox, a day off worked, 40:00"},
         {"2026/03/21", "", {"09:00-13:00"}, "4:00 0:00 0:00 4:00 0:00 0:00 0:00 0:00",
          "the period's first day passes the week's 40 h: all overtime"},
         {"2026/03/23", "8:00", {"09:00-18:00"}, "8:00 8:00 0:00 0:00 0:00 0:00 0:00 1:00", "a new week"},
     },
     2, "12:00 8:00 0:00 4:00 0:00 0:00 0:00 1:00"},
};

std::vector<payroll_day> days_of(const month_case& c) {
  std::vector<payroll_day> days;
  for (const day_row& row : c.rows) {
    payroll_day d;
    d.day = day_of(row.date);
    d.scheduled = *row.scheduled != 0;
    d.scheduled_hours = d.scheduled ? clock_of(row.scheduled) : 0;
    for (const std::string stay : row.stays) {
      const size_t dash = stay.find('-');
      d.stays.push_back({d.day * seconds_per_day + clock_of(stay.substr(0, dash)),
                         d.day * seconds_per_day + clock_of(stay.substr(dash + 1))});
    }
    days.push_back(d);
  }
  return days;
}

TEST(payroll_rules, months_worked_out_by_hand) {
  for (const month_case& c : months) {
    const payroll_period period = payroll_of(c.terms, days_of(c), day_of(c.first_day));
    ASSERT_EQ(period.days.size(), c.rows.size()) << c.story;
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(columns(period.days[i]), c.rows[i].figures) << c.story << "\n" << c.rows[i].date << ": " << c.rows[i].why;
    EXPECT_EQ(columns(period.total), c.total) << c.story;
    EXPECT_EQ(period.total.days_worked, c.days_worked) << c.story;
  }
}

struct break_case {
  break_rule rule;
  const char* recorded;
  const char* gaps;
  const char* deducted;
  const char* why;
};

const break_rule law{break_kind::law, {}};
const break_rule fixed_45_60{break_kind::fixed, {{6 * h, 45 * m}, {8 * h, h}}};
const break_rule no_break{break_kind::none, {}};

const break_case break_cases[] = {
    {law, "6:00", "0:00", "0:00", "6 h worked is not over 6 h"},
    {law, "6:30", "0:00", "0:30", "the part over 6:00"},
    {law, "6:45", "0:00", "0:45", ""},
    {law, "8:20", "0:00", "0:45", "7:35 worked needs 45 min"},
    {law, "8:45", "0:00", "0:45", "8:00 worked is not over 8 h"},
    {law, "8:50", "0:00", "0:50", "the part over 8:00"},
    {law, "9:00", "0:00", "1:00", ""},
    {law, "12:00", "0:00", "1:00", ""},
    {law, "6:30", "0:10", "0:30", "6:00 worked owes nothing more"},
    {law, "8:20", "0:30", "0:20", "15 more would leave 8:05, over 8 h with 45 min: 8:00 worked"},
    {law, "8:50", "0:30", "0:30", "60 min in all: with only 15 more, 8:35 would be over 8 h"},
    {law, "9:00", "0:45", "0:15", ""},
    {law, "10:00", "1:00", "0:00", "the recorded hour is the break"},
    {law, "0:00", "0:00", "0:00", ""},
    {fixed_45_60, "6:00", "0:00", "0:00", "not longer than 6:00"},
    {fixed_45_60, "6:30", "0:00", "0:45", "the office's own rule may leave less than 6 h"},
    {fixed_45_60, "8:00", "0:00", "0:45", ""},
    {fixed_45_60, "8:01", "0:00", "1:00", ""},
    {fixed_45_60, "7:00", "0:30", "0:15", "the recorded gap counts"},
    {fixed_45_60, "9:00", "1:30", "0:00", ""},
    {break_rule{break_kind::fixed, {{0, 2 * h}}}, "1:00", "0:00", "1:00", "never more than the time recorded"},
    {no_break, "12:00", "0:00", "0:00", ""},
};

TEST(payroll_rules, the_break_a_day_loses) {
  for (const break_case& c : break_cases)
    EXPECT_EQ(hm(day_break(c.rule, clock_of(c.recorded), clock_of(c.gaps))), c.deducted)
        << static_cast<int>(c.rule.kind) << " " << c.recorded << " gaps " << c.gaps << ": " << c.why;
}

// The law's least break by its definition, tried minute by minute: the
// smallest d with W - d over 6 h implying G + d of 45 min or more, and W - d
// over 8 h implying G + d of 60 min or more.
TEST(payroll_rules, the_least_break_is_the_smallest_that_meets_the_law) {
  for (const int64_t gaps : {0 * m, 10 * m, 30 * m, 45 * m, 50 * m, 60 * m, 90 * m}) {
    for (int64_t recorded = 0; recorded <= 12 * h; recorded += m) {
      int64_t d = 0;
      while (!((recorded - d <= 6 * h || gaps + d >= 45 * m) && (recorded - d <= 8 * h || gaps + d >= 60 * m)))
        d += m;
      ASSERT_EQ(hm(day_break(law, recorded, gaps)), hm(d)) << "recorded " << hm(recorded) << " gaps " << hm(gaps);
    }
  }
}

// Random months of day and night shifts, some across midnight into or out
// of the legal day off: what every month's figures must keep.
TEST(payroll_rules, random_months_keep_the_limits) {
  std::mt19937 random(23);
  for (int month = 0; month < 300; ++month) {
    payroll_terms t = terms(random() % 2 ? 40 * h : 44 * h, static_cast<int>(random() % 7));
    t.legal_day_off = static_cast<int>(random() % 7);
    t.breaks = random() % 3 ? law : fixed_45_60;
    const int64_t first_day = day_of("2026/04/01");
    std::vector<payroll_day> days;
    for (int64_t day = first_day - 6; day < first_day + 30; ++day) {
      if (random() % 4 == 0) continue;
      payroll_day d;
      d.day = day;
      d.scheduled = random() % 3 != 0;
      d.scheduled_hours = d.scheduled ? static_cast<int64_t>(random() % 10) * h : 0;
      int64_t at = day * seconds_per_day + static_cast<int64_t>(random() % (24 * 60)) * m;
      for (int stays = 1 + random() % 3; stays > 0; --stays) {
        const int64_t length = static_cast<int64_t>(random() % (10 * 60)) * m;
        d.stays.push_back({at, at + length});
        at += length + static_cast<int64_t>(random() % 90) * m;
      }
      days.push_back(d);
    }
    const payroll_period period = payroll_of(t, days, first_day);
    payroll_figures sum;
    int64_t week = -1, week_counted = 0;
    for (size_t i = 0; i < days.size(); ++i) {
      const payroll_figures& f = period.days[i];
      int64_t recorded = 0;
      for (const stay_span& s : days[i].stays) recorded += s.to - s.from;
      ASSERT_EQ(f.worked + f.break_taken, recorded);
      ASSERT_EQ(f.worked, f.scheduled + f.within_limits + f.overtime + f.over_60 + f.legal_day_off);
      ASSERT_LE(f.scheduled + f.within_limits, 8 * h);
      ASSERT_LE(f.scheduled, days[i].scheduled ? days[i].scheduled_hours : 0);
      ASSERT_LE(f.late_night, f.worked);
      ASSERT_TRUE(f.scheduled >= 0 && f.within_limits >= 0 && f.overtime >= 0 && f.over_60 >= 0 && f.legal_day_off >= 0);
      const int64_t this_week = days[i].day - ((weekday_of(days[i].day) - t.week_starts) % 7 + 7) % 7;
      if (this_week != week) week = this_week, week_counted = 0;
      week_counted += f.scheduled + f.within_limits;
      ASSERT_LE(week_counted, t.weekly_limit);
      if (days[i].day < first_day) continue;
      sum.days_worked += f.days_worked, sum.worked += f.worked, sum.scheduled += f.scheduled;
      sum.within_limits += f.within_limits, sum.overtime += f.overtime, sum.over_60 += f.over_60;
      sum.late_night += f.late_night, sum.legal_day_off += f.legal_day_off, sum.break_taken += f.break_taken;
    }
    ASSERT_TRUE(period.total == sum);
    const int64_t statutory = period.total.overtime + period.total.over_60;
    ASSERT_EQ(period.total.overtime, std::min<int64_t>(statutory, 60 * h));
    ASSERT_EQ(period.total.over_60, std::max<int64_t>(statutory - 60 * h, 0));
  }
}

TEST(payroll_rules, monthly_rounding_drops_under_30_minutes_and_raises_30) {
  payroll_figures total;
  total.days_worked = 21;
  total.worked = 170 * h + 29 * m;
  total.scheduled = 160 * h + 29 * m;
  total.within_limits = 0 * h + 29 * m;
  total.overtime = 60 * h + 30 * m;
  total.over_60 = 30 * m;
  total.late_night = 29 * m;
  total.legal_day_off = 8 * h + 59 * m;
  total.break_taken = 20 * h + 29 * m;
  payroll_figures expected = total;
  expected.overtime = 61 * h;
  expected.over_60 = 1 * h;
  expected.late_night = 0;
  expected.legal_day_off = 9 * h;
  EXPECT_EQ(columns(rounded_month(total)), columns(expected));
  EXPECT_EQ(rounded_month(total).days_worked, 21);

  total.overtime = 10 * h + 29 * m + 59;  // seconds under the half hour still drop
  total.over_60 = 0;
  EXPECT_EQ(rounded_month(total).overtime, 10 * h);
}

}  // namespace
