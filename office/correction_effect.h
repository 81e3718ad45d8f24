// What one correction changed in the figures: the 勤務時間 and 注意 of its
// person's work days with it and without it, the other corrections as they
// are. Only that person's movements are laid out again, so it costs a small
// part of a close.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "report/month_close.h"

struct day_change {
  int64_t day;
  int64_t worked_before, worked_after;  // seconds; -1 cannot be paired; -2 no such work day
  std::string flags_before, flags_after;  // flag names joined by "、" (UTF-8)
};

// The work days (the movement's and the one on each side) whose figures
// differ with and without correction `c` of folder `folder` (its index among
// the close's folders). Empty when the close did not apply it (undone, not
// applicable) and for an undo itself.
std::vector<day_change> correction_effect(const month_close& close, const correction& c, int32_t folder);
