// Laying each person's stays (stays.h) on work days, and flagging what a
// person must look at.
#pragma once
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/month_settings.h"
#include "report/rare_list.h"
#include "report/stays.h"
#include "report/work_log.h"

enum class flag_kind : uint8_t {
  forgotten_out,   // an in with no out within the open-stay limit before the next in
  out_without_in,  // an out while not in
  long_stay,       // a paired stay longer than the long-stay limit
  clock_back,      // a time stamp well before the line above it
  shared_name,     // several cards under one name: the movements are not paired
};

struct day_flag {
  flag_kind kind;
  std::vector<line_ref> lines;  // the lines it comes from
};

// One bar of the chart: a stay, or a movement without its other end (-1).
struct bar {
  int64_t from;
  int64_t to;
  bool flagged;
};

struct work_day {
  // (The 32-bit fields go in pairs: a close holds a record for every two
  // lines of the log, and padding would make each 8 bytes longer.)
  int64_t day;  // day number of the work day (report/civil_time.h)
  int32_t person;
  int32_t stays = 0;
  int64_t first_in = -1;  // civil seconds, -1 when none
  int64_t last_out = -1;  // the end of the last stay, -1 when none
  int64_t worked = 0;     // seconds in stays; -1 when the movements cannot be paired
  bool still_in = false;  // the last in is open: its open-stay limit has not passed
  uint32_t first_bar = 0;  // the day's bars in work_day_list::bars
  uint32_t bar_count = 0;
  rare_list<day_flag> flags;
  rare_list<line_ref> corrections;  // corrections that changed this day
};

struct report_settings {
  int64_t day_starts = 5 * 3600;   // seconds after midnight a work day begins
  int64_t long_stay = 12 * 3600;   // a longer paired stay is flagged
  int64_t now = INT64_MAX;         // civil seconds; an open in past its open-stay limit is forgotten
  int64_t first_day = INT64_MIN;   // the work days reported, inclusive
  int64_t last_day = INT64_MAX;
  // portelia.ini: the open-stay limit ([clock] open_stay, a person's own in
  // [人 NAME]); 0 pairs an in with its next out however late it comes.
  month_settings office;
};

// Work days with their bars, kept apart so that a day costs no allocation of
// its own.
struct work_day_list {
  std::vector<work_day> days;
  std::vector<bar> bars;
  std::span<const bar> bars_of(const work_day& d) const { return {bars.data() + d.first_bar, d.bar_count}; }
};

// The work days of every person between the settings' first and last day,
// ordered by day, then by name. A stay belongs to the work day of its in,
// however far past midnight and the day start its out comes; each
// person's movements are taken in time order (file order among equal times).
// Voided movements are left out.
work_day_list work_days(const work_log& log, const report_settings& settings);

struct person_total {
  int32_t person;
  int32_t days;
  int64_t worked;  // seconds; -1 when some day could not be paired
  int32_t flags;
};

// One total per person who has a day with a movement in `days`, ordered by
// name.
std::vector<person_total> person_totals(const work_log& log, const std::vector<work_day>& days);
