#include "report/payroll_table.h"

#include <algorithm>

#include "report/civil_time.h"
#include "report/report_words.h"
#include "report/work_calendar.h"

namespace {

// The day's figures, or their place in `wide` when one of them does not
// fit in 32 bits (or is negative, which no day's is).
day_figures compact(const payroll_figures& f, std::vector<payroll_figures>* wide) {
  const uint64_t u[8] = {static_cast<uint64_t>(f.worked),        static_cast<uint64_t>(f.scheduled),
                         static_cast<uint64_t>(f.within_limits), static_cast<uint64_t>(f.overtime),
                         static_cast<uint64_t>(f.over_60),       static_cast<uint64_t>(f.late_night),
                         static_cast<uint64_t>(f.legal_day_off), static_cast<uint64_t>(f.break_taken)};
  day_figures d;
  if (((u[0] | u[1] | u[2] | u[3] | u[4] | u[5] | u[6] | u[7]) >> 32) != 0 || u[0] == day_figures::elsewhere) {
    d.seconds[0] = day_figures::elsewhere;
    d.seconds[1] = static_cast<uint32_t>(wide->size());
    wide->push_back(f);
    return d;
  }
  for (size_t i = 0; i < 8; ++i) d.seconds[i] = static_cast<uint32_t>(u[i]);
  return d;
}

}  // namespace

payroll_sheet payroll_sheet_of(const work_log& log, const work_day_list& list, const month_settings& settings,
                               int64_t first_day) {
  const std::vector<work_day>& days = list.days;
  // What holds for each person, and their figures so far. The days are
  // taken in the order they come, which is each person's day order: one
  // pass over the days, and the sheet's figures made in their place.
  struct person_state {
    const person_settings* mine;
    bool own_weekdays;  // scheduled days of their own
    int64_t hours;
    payroll_terms terms;
    payroll_running running;
    bool in_period = false;
    std::string notes;
  };
  const size_t people = log.people.size();
  std::vector<person_state> state;
  state.reserve(people);
  for (size_t p = 0; p < people; ++p) {
    const person_settings* mine = person_settings_of(settings, log.people[p].name);
    state.push_back({mine, mine != nullptr && mine->scheduled_days.has_value(), scheduled_hours_of(settings, mine),
                     payroll_terms_of(settings, mine), {}, false, {}});
  }
  // Whether each day is scheduled under the office's own weekdays, found
  // once for everyone who keeps them (-1: not yet asked).
  const auto [low, high] = std::minmax_element(days.begin(), days.end(), [](const work_day& a, const work_day& b) {
    return a.day < b.day;
  });
  const int64_t first_known = days.empty() ? 0 : low->day;
  std::vector<int8_t> office_scheduled(days.empty() ? 0 : static_cast<size_t>(high->day - first_known + 1), -1);

  payroll_sheet sheet;
  sheet.days.reserve(days.size());
  payroll_day input;  // kept from day to day with its room for stays
  for (const work_day& d : days) {
    person_state& mine = state[static_cast<size_t>(d.person)];
    if (d.day >= first_day && d.bar_count > 0) mine.in_period = true;
    if (d.day >= first_day)
      for (const day_flag& f : d.flags) {
        if (!mine.notes.empty()) mine.notes += "、";
        mine.notes += date_text(d.day) + " " + flag_words(log, f);
      }
    // A shared name's movements are not paired: its days have no figures.
    if (d.worked < 0) {
      sheet.days.push_back({{day_figures::elsewhere, day_figures::elsewhere}});
      continue;
    }
    input.stays.clear();
    input.day = d.day;
    if (mine.own_weekdays) {
      input.scheduled = is_scheduled_day(settings, mine.mine, d.day);
    } else {
      int8_t& known = office_scheduled[static_cast<size_t>(d.day - first_known)];
      if (known < 0) known = is_scheduled_day(settings, nullptr, d.day) ? 1 : 0;
      input.scheduled = known == 1;
    }
    input.scheduled_hours = input.scheduled ? mine.hours : 0;
    for (const bar& b : list.bars_of(d))
      if (b.from >= 0 && b.to > b.from) input.stays.push_back({b.from, b.to});
    // Bars come in the order their stays closed: nearly always by time.
    const auto earlier = [](const stay_span& a, const stay_span& b) { return a.from < b.from; };
    if (!std::is_sorted(input.stays.begin(), input.stays.end(), earlier))
      std::sort(input.stays.begin(), input.stays.end(), earlier);
    sheet.days.push_back(compact(payroll_of_day(mine.terms, input, first_day, &mine.running), &sheet.wide));
  }

  for (size_t p = 0; p < people; ++p) {
    person_state& mine = state[p];
    if (!mine.in_period && log.people[p].cards.empty()) continue;
    const payroll_figures& total = mine.running.total;
    sheet.people.push_back(
        {static_cast<int32_t>(p), settings.round_month ? rounded_month(total) : total, std::move(mine.notes)});
  }
  return sheet;
}
