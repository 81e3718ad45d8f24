#include "report/payroll_rules.h"

#include <algorithm>

#include "report/civil_time.h"

namespace {

constexpr int64_t hour = 3600, minute = 60;
constexpr int64_t daily_limit = 8 * hour;
constexpr int64_t night_ends = 5 * hour, night_starts = 22 * hour;
constexpr int64_t month_limit = 60 * hour;

// The Art. 34 minimum as steps of worked time past which a break is owed.
const break_step law_steps[] = {{6 * hour, 45 * minute}, {8 * hour, 60 * minute}};

// Recorded seconds of a work day by when they fall; the break comes off
// them in this order, so that the minutes that earn more stay: daytime
// before late night, and within each, ordinary before the legal day off.
enum bin { day_ordinary, day_legal, night_ordinary, night_legal, bins };

void sort_into_bins(const stay_span& stay, int legal_day_off, int64_t* seconds) {
  for (int64_t at = stay.from; at < stay.to;) {
    const int64_t calendar_day =
        at >= 0 ? at / seconds_per_day : (at - seconds_per_day + 1) / seconds_per_day;
    const int64_t midnight = calendar_day * seconds_per_day, of_day = at - midnight;
    // The next boundary: 5:00, 22:00 or midnight.
    const int64_t next = midnight + (of_day < night_ends     ? night_ends
                                     : of_day < night_starts ? night_starts
                                                             : seconds_per_day);
    const int64_t end = std::min(next, stay.to);
    const bool night = of_day < night_ends || of_day >= night_starts;
    const bool legal = weekday_of(calendar_day) == legal_day_off;
    seconds[(night ? night_ordinary : day_ordinary) + (legal ? 1 : 0)] += end - at;
    at = end;
  }
}

}  // namespace

int64_t day_break(const break_rule& rule, int64_t recorded, int64_t gaps) {
  int64_t owed = 0;
  switch (rule.kind) {
    case break_kind::none:
      return 0;
    case break_kind::law:
      // The least d >= 0 with, for each step: recorded - d within `over`, or
      // gaps + d at least `length`. Each step alone needs d of at least the
      // smaller of the two; all steps, the largest of those.
      for (const break_step& step : law_steps)
        owed = std::max(owed, std::min(recorded - step.over, step.length - gaps));
      break;
    case break_kind::fixed:
      for (const break_step& step : rule.steps)
        if (recorded > step.over) owed = step.length - gaps;
      break;
  }
  return std::clamp<int64_t>(owed, 0, std::max<int64_t>(recorded, 0));
}

payroll_figures payroll_of_day(const payroll_terms& terms, const payroll_day& d, int64_t first_day,
                               payroll_running* running) {
  payroll_figures f;
  int64_t seconds[bins] = {};
  int64_t recorded = 0, gaps = 0;
  for (size_t i = 0; i < d.stays.size(); ++i) {
    if (d.stays[i].to <= d.stays[i].from) continue;
    sort_into_bins(d.stays[i], terms.legal_day_off, seconds);
    recorded += d.stays[i].to - d.stays[i].from;
    if (i > 0) gaps += std::max<int64_t>(d.stays[i].from - d.stays[i - 1].to, 0);
  }
  f.break_taken = day_break(terms.breaks, recorded, gaps);
  int64_t left = f.break_taken;
  for (int64_t& s : seconds) {
    const int64_t taken = std::min(s, left);
    s -= taken;
    left -= taken;
  }
  f.days_worked = recorded > 0 ? 1 : 0;
  f.worked = recorded - f.break_taken;
  f.late_night = seconds[night_ordinary] + seconds[night_legal];
  f.legal_day_off = seconds[day_legal] + seconds[night_legal];
  const int64_t ordinary = seconds[day_ordinary] + seconds[night_ordinary];

  // The day: scheduled hours, then up to 8 h within the limits, the rest
  // daily overtime.
  const bool scheduled = d.scheduled && weekday_of(d.day) != terms.legal_day_off;
  const int64_t scheduled_cap = scheduled ? std::clamp<int64_t>(d.scheduled_hours, 0, daily_limit) : 0;
  f.scheduled = std::min(ordinary, scheduled_cap);
  f.within_limits = std::min(ordinary, daily_limit) - f.scheduled;
  f.overtime = ordinary - f.scheduled - f.within_limits;

  // The week: once its running total passes the limit, the excess is
  // overtime, off the within-limits hours first, then the scheduled ones.
  payroll_running& r = *running;
  const int64_t week_first = d.day - ((weekday_of(d.day) - terms.week_starts) % 7 + 7) % 7;
  if (!r.any_week || week_first != r.week) r.week = week_first, r.week_total = 0, r.any_week = true;
  const int64_t counted = f.scheduled + f.within_limits;
  const int64_t excess = std::clamp<int64_t>(r.week_total + counted - terms.weekly_limit, 0, counted);
  r.week_total += counted;
  const int64_t from_within = std::min(excess, f.within_limits);
  f.within_limits -= from_within;
  f.scheduled -= excess - from_within;
  f.overtime += excess;

  if (d.day >= first_day) {
    // The part past 60 h of the period leaves 法定外残業 for 60時間超, so
    // that the columns partition the working time.
    f.over_60 = std::clamp<int64_t>(r.month_overtime + f.overtime - month_limit, 0, f.overtime);
    r.month_overtime += f.overtime;
    f.overtime -= f.over_60;
    payroll_figures& t = r.total;
    t.days_worked += f.days_worked;
    t.worked += f.worked;
    t.scheduled += f.scheduled;
    t.within_limits += f.within_limits;
    t.overtime += f.overtime;
    t.over_60 += f.over_60;
    t.late_night += f.late_night;
    t.legal_day_off += f.legal_day_off;
    t.break_taken += f.break_taken;
  }
  return f;
}

payroll_period payroll_of(const payroll_terms& terms, const std::vector<payroll_day>& days,
                          int64_t first_day) {
  payroll_period period;
  period.days.reserve(days.size());
  payroll_running running;
  for (const payroll_day& d : days) period.days.push_back(payroll_of_day(terms, d, first_day, &running));
  period.total = running.total;
  return period;
}

payroll_figures rounded_month(const payroll_figures& total) {
  const auto round = [](int64_t seconds) {
    const int64_t rest = seconds % hour;
    return rest < 30 * minute ? seconds - rest : seconds - rest + hour;
  };
  payroll_figures f = total;
  f.overtime = round(f.overtime);
  f.over_60 = round(f.over_60);
  f.legal_day_off = round(f.legal_day_off);
  f.late_night = round(f.late_night);
  return f;
}
