// The year both month-close benchmarks read: 2026's weekdays of `people`
// people, each in between 8:00 and 9:30 and out between 17:00 and 20:00,
// with a day off now and then, in a data folder's roster and movement log.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/movement_log.h"
#include "formats/text_code.h"
#include "report/civil_time.h"
#include "tests/support/data_lines.h"

// The identifier of the year's card `p`.
inline std::string year_idm(int p) {
  char idm[17];
  std::snprintf(idm, sizeof idm, "01010A10%08X", static_cast<unsigned>(p));
  return idm;
}

// Writes idm_list.txt of `people` people into `folder` and returns their
// names (Shift-JIS), card by card.
inline std::vector<std::string> write_year_roster(const std::filesystem::path& folder, int people) {
  std::vector<std::string> names;
  std::ofstream roster(folder / "idm_list.txt", std::ios::binary);
  for (int p = 0; p < people; ++p) {
    std::string name;
    sjis_from_utf8("社員" + std::to_string(1000 + p), &name);
    names.push_back(name);
    roster << roster_line(year_idm(p), 1767225600 + p, name);
  }
  return names;
}

// Writes in_out.txt of the year of `names` into `folder`.
inline void write_year_log(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  std::mt19937 random(2026);
  std::ofstream log(folder / "in_out.txt", std::ios::binary);
  const int64_t first = days_from_date(2026, 1, 1);
  struct event {
    int64_t at;
    int person;
    bool in;
  };
  for (int64_t day = first; day < first + 365; ++day) {
    if (weekday_of(day) == 0 || weekday_of(day) == 6) continue;
    std::vector<event> events;
    for (int p = 0; p < static_cast<int>(names.size()); ++p) {
      if (random() % 25 == 0) continue;  // a day off now and then
      const int64_t base = day * seconds_per_day;
      events.push_back({base + 8 * 3600 + static_cast<int64_t>(random() % 5400), p, true});
      events.push_back({base + 17 * 3600 + static_cast<int64_t>(random() % 10800), p, false});
    }
    std::sort(events.begin(), events.end(), [](const event& a, const event& b) { return a.at < b.at; });
    for (const event& e : events)
      log << log_line(e.at, e.in ? in_label : out_label, names[static_cast<size_t>(e.person)]);
  }
}
