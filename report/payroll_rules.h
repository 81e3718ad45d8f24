// The categories of hours that payroll needs, by the Labour Standards Act
// as the labour ministry reads it: breaks (Art. 34), the daily and weekly
// limits (Art. 32), the legal day off (Art. 35), late night and the 60 hours
// of a month (Art. 37). Pure functions over one person's work days; which
// days are scheduled, and which stays belong to which work day, the caller
// has decided.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/month_settings.h"

// A stay, [from, to) in seconds on the civil clock (report/civil_time.h).
struct stay_span {
  int64_t from = 0, to = 0;
};

// One work day of a person: the stays that began on it, in time order and
// apart, however far they run past midnight.
struct payroll_day {
  int64_t day = 0;              // civil day number
  bool scheduled = false;       // a scheduled working day; ignored on the legal day off
  int64_t scheduled_hours = 0;  // seconds, on a scheduled working day
  std::vector<stay_span> stays;
};

// The rules that hold for the person.
struct payroll_terms {
  int64_t weekly_limit = 40 * 3600;  // seconds
  int week_starts = 0;               // weekday, 0 Sunday
  int legal_day_off = 0;             // weekday; that calendar day, 0:00 to 24:00
  break_rule breaks;
};

// Seconds of each category, for a day or a period. The categories partition
// the time worked: worked = scheduled + within_limits + overtime + over_60 +
// legal_day_off, overtime being statutory overtime up to 60 hours of the
// period and over_60 the part past them; late_night is the part of worked
// between 22:00 and 5:00, whatever else it is.
struct payroll_figures {
  int days_worked = 0;        // 出勤日数: work days with time recorded
  int64_t worked = 0;         // 労働時間: recorded time less the break
  int64_t scheduled = 0;      // 所定内
  int64_t within_limits = 0;  // 法定内残業
  int64_t overtime = 0;       // 法定外残業, up to 60 h of the period
  int64_t over_60 = 0;        // 60時間超: 法定外残業 past 60 h of the period
  int64_t late_night = 0;     // 深夜
  int64_t legal_day_off = 0;  // 法定休日労働
  int64_t break_taken = 0;    // 休憩控除
  bool operator==(const payroll_figures&) const = default;
};

// The break a day loses: `recorded` the sum of its stays, `gaps` the time
// between them (breaks already taken). See break_rule; never more than
// `recorded`.
int64_t day_break(const break_rule& rule, int64_t recorded, int64_t gaps);

struct payroll_period {
  std::vector<payroll_figures> days;  // one for each day given, in order
  payroll_figures total;              // the days from first_day on
};

// The figures of `days` (REQUIRES: ascending, one entry per work day). Days
// before `first_day` are the period's first week's earlier days: they count
// toward its weekly limit only. A week's hours past the limit arise on the
// day its running total passes it, off that day's latest hours.
payroll_period payroll_of(const payroll_terms& terms, const std::vector<payroll_day>& days,
                          int64_t first_day);

// What payroll_of carries from one day of a person to the next: the week so
// far, the period's overtime so far and its total.
struct payroll_running {
  bool any_week = false;
  int64_t week = 0;        // the week's first day
  int64_t week_total = 0;  // its hours that are not daily overtime
  int64_t month_overtime = 0;
  payroll_figures total;   // the days from first_day on
};

// The figures of one day, the next of a person's (REQUIRES: later than the
// days `running` has seen), as payroll_of gives them; `running` takes it in.
payroll_figures payroll_of_day(const payroll_terms& terms, const payroll_day& d, int64_t first_day,
                               payroll_running* running);

// A month's totals rounded as the ministry allows (round_month = 30):
// overtime, over_60, legal_day_off and late_night each lose a remainder under
// 30 minutes and raise one of 30 minutes or more to the hour. The rest stays.
payroll_figures rounded_month(const payroll_figures& total);
