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
  // Each person's days, in day order (work_days gives them so), by index:
  // person after person in one array, `first[p]` where person p's begin.
  const size_t people = log.people.size();
  std::vector<uint32_t> first(people + 1, 0);
  for (const work_day& d : days) ++first[static_cast<size_t>(d.person) + 1];
  for (size_t p = 0; p < people; ++p) first[p + 1] += first[p];
  std::vector<uint32_t> own(days.size());
  {
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (size_t i = 0; i < days.size(); ++i) own[next[static_cast<size_t>(days[i].person)]++] = static_cast<uint32_t>(i);
  }
  // Whether each day is scheduled under the office's own weekdays, found
  // once for everyone who keeps them (-1: not yet asked).
  const auto [low, high] = std::minmax_element(days.begin(), days.end(), [](const work_day& a, const work_day& b) {
    return a.day < b.day;
  });
  const int64_t first_known = days.empty() ? 0 : low->day;
  std::vector<int8_t> office_scheduled(days.empty() ? 0 : static_cast<size_t>(high->day - first_known + 1), -1);

  // Kept from person to person, each entry with its room for stays: a year
  // of work days would otherwise make a vector for every one of them.
  std::vector<payroll_day> input;
  std::vector<size_t> used;  // the index in `days` of each entry of `input`
  for (size_t p = 0; p < people; ++p) {
    const person_settings* mine = person_settings_of(settings, log.people[p].name);
    const bool own_weekdays = mine != nullptr && mine->scheduled_days;
    const int64_t hours = scheduled_hours_of(settings, mine);
    size_t count = 0;  // the entries of `input` this person fills
    used.clear();
    bool in_period = false;
    person_payroll row{static_cast<int32_t>(p), {}, {}};
    for (uint32_t k = first[p]; k < first[p + 1]; ++k) {
      const size_t i = own[k];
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
      if (own_weekdays) {
        pd.scheduled = is_scheduled_day(settings, mine, d.day);
      } else {
        int8_t& known = office_scheduled[static_cast<size_t>(d.day - first_known)];
        if (known < 0) known = is_scheduled_day(settings, nullptr, d.day) ? 1 : 0;
        pd.scheduled = known == 1;
      }
      pd.scheduled_hours = pd.scheduled ? hours : 0;
      for (const bar& b : list.bars_of(d))
        if (b.from >= 0 && b.to > b.from) pd.stays.push_back({b.from, b.to});
      // Bars come in the order their stays closed: nearly always by time.
      const auto earlier = [](const stay_span& a, const stay_span& b) { return a.from < b.from; };
      if (!std::is_sorted(pd.stays.begin(), pd.stays.end(), earlier)) std::sort(pd.stays.begin(), pd.stays.end(), earlier);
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
