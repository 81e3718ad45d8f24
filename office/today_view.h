// What the 今日 page shows: who is in now and since when, the movements of
// the current work day and their flags. It reads only the end of the
// movement log (back to the work day's start and one open stay before it),
// the roster and the cards' state files, so its cost does not grow with
// the log.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/month_settings.h"
#include "report/work_days.h"
#include "report/work_log.h"

struct present_person {
  std::string name_utf8;
  int64_t since = -1;  // civil seconds of the last movement; -1 unknown
  std::string folder;  // the data folder whose clock saw it, as named
};

struct today_view {
  int64_t day = 0;          // the current work day (report/civil_time.h)
  int64_t day_starts = 0;   // seconds after midnight it starts
  work_log log;             // the movements read, with their people
  work_day_list days;       // the current work day's
  std::vector<present_person> present;  // roster order
  std::string version;      // changes whenever anything shown changes
};

// Reads the view of `folders` at civil time `now` (local), with the work
// day starting and the open stays as `office` says. false with a message
// (UTF-8) naming the file when a file exists but cannot be read or the
// movement log is missing.
bool read_today(const std::vector<std::string>& folders, const month_settings& office, int64_t now,
                today_view* view, std::string* error);
