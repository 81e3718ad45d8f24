#include "office/correction_effect.h"

#include <algorithm>

#include "report/report_words.h"
#include "report/stays.h"

namespace {

// The movement the correction `c` of folder `folder` changed in `log`: the
// one it added or the line it voided; null when it was not applied.
const movement* changed_movement(const work_log& log, const correction& c, int32_t folder) {
  const bool applied = std::any_of(log.corrections.begin(), log.corrections.end(), [&](const applied_correction& a) {
    return a.correction.line == c.where.line && a.correction.folder == folder;
  });
  if (!applied || c.voids_correction) return nullptr;
  const origin file = c.add ? origin::corrections : origin::movement_log;
  const int32_t line = c.add ? c.where.line : c.void_line;
  for (const movement& m : log.movements)
    if (m.source.file == file && m.source.line == line && m.source.folder == folder) return &m;
  return nullptr;
}

std::string flag_names(const work_day& day) {
  std::string text;
  for (const day_flag& f : day.flags) {
    if (!text.empty()) text += "、";
    text += flag_name(f.kind);
  }
  return text;
}

// The person's days from `first` to `last` as `log` lays them out with
// `changed` taken back (an added one left out, a voided one counted).
std::vector<work_day> person_days(const month_close& close, const movement& changed, bool taken_back, int64_t first,
                                  int64_t last) {
  const work_log& log = close.input.log;
  work_log own;
  own.people = log.people;
  own.clock_backs = log.clock_backs;
  own.folders = log.folders;
  for (const movement& m : log.movements) {
    if (m.person != changed.person) continue;
    if (taken_back && &m == &changed) {
      if (m.source.file == origin::corrections) continue;
      movement restored = m;
      restored.voided = false;
      own.movements.push_back(restored);
      continue;
    }
    own.movements.push_back(m);
  }
  report_settings settings = close.settings;
  settings.first_day = first;
  settings.last_day = last;
  return work_days(own, settings).days;
}

}  // namespace

std::vector<day_change> correction_effect(const month_close& close, const correction& c, int32_t folder) {
  const movement* changed = changed_movement(close.input.log, c, folder);
  if (changed == nullptr) return {};
  const int64_t day = work_day_of(changed->at, close.settings.day_starts);
  const auto before = person_days(close, *changed, true, day - 1, day + 1);
  const auto after = person_days(close, *changed, false, day - 1, day + 1);
  std::vector<day_change> changes;
  for (int64_t d = day - 1; d <= day + 1; ++d) {
    const auto of = [d](const std::vector<work_day>& days) {
      return std::find_if(days.begin(), days.end(), [d](const work_day& w) { return w.day == d; });
    };
    const auto b = of(before), a = of(after);
    day_change change{d, b == before.end() ? -2 : b->worked, a == after.end() ? -2 : a->worked,
                      b == before.end() ? std::string() : flag_names(*b),
                      a == after.end() ? std::string() : flag_names(*a)};
    if (change.worked_before != change.worked_after || change.flags_before != change.flags_after)
      changes.push_back(std::move(change));
  }
  return changes;
}
