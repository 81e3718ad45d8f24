#include "report/payroll_table.h"

#include <algorithm>

#include "report/civil_time.h"
#include "report/report_words.h"
#include "report/work_calendar.h"

payroll_sheet payroll_sheet_of(const work_log& log, const work_day_list& list, const month_settings& settings,
                               int64_t first_day) {
  const std::vector<work_day>& days = list.days;
  payroll_sheet sheet;
  sheet.days.resize(days.size());
  sheet.counted.assign(days.size(), false);
  // Each person's days, in day order (work_days gives them so), by index.
  std::vector<std::vector<size_t>> own(log.people.size());
  for (size_t i = 0; i < days.size(); ++i) own[static_cast<size_t>(days[i].person)].push_back(i);

  // Kept from person to person, each entry with its room for stays: a year
  // of work days would otherwise make a vector for every one of them.
  std::vector<payroll_day> input;
  std::vector<size_t> used;  // the index in `days` of each entry of `input`
  for (size_t p = 0; p < log.people.size(); ++p) {
    const person_settings* mine = person_settings_of(settings, log.people[p].name);
    const int64_t hours = scheduled_hours_of(settings, mine);
    size_t count = 0;  // the entries of `input` this person fills
    used.clear();
    bool in_period = false;
    person_payroll row{static_cast<int32_t>(p), {}, {}};
    for (const size_t i : own[p]) {
      const work_day& d = days[i];
      if (d.day >= first_day && d.bar_count > 0) in_period = true;
      if (d.day >= first_day)
        for (const day_flag& f : d.flags) {
          if (!row.notes.empty()) row.notes += "、";
          row.notes += date_text(d.day) + " " + flag_words(log, f);
        }
      // A shared name's movements are not paired: its days have no figures.
      if (d.worked < 0) continue;
      if (count == input.size()) input.emplace_back();
      payroll_day& pd = input[count++];
      pd.stays.clear();
      pd.day = d.day;
      pd.scheduled = is_scheduled_day(settings, mine, d.day);
      pd.scheduled_hours = pd.scheduled ? hours : 0;
      for (const bar& b : list.bars_of(d))
        if (b.from >= 0 && b.to > b.from) pd.stays.push_back({b.from, b.to});
      std::sort(pd.stays.begin(), pd.stays.end(), [](const stay_span& a, const stay_span& b) { return a.from < b.from; });
      used.push_back(i);
    }
    input.resize(count);
    const payroll_period period = payroll_of(payroll_terms_of(settings, mine), input, first_day);
    for (size_t k = 0; k < used.size(); ++k) {
      sheet.days[used[k]] = period.days[k];
      sheet.counted[used[k]] = true;
    }
    if (!in_period && log.people[p].cards.empty()) continue;
    row.total = settings.round_month ? rounded_month(period.total) : period.total;
    sheet.people.push_back(std::move(row));
  }
  return sheet;
}
