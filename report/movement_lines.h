// Taking the movements of the movement log in_out.txt (formats/movement_log.h
// says how its lines read) into the report's work log.
#pragma once
#include <string_view>
#include <vector>

#include "report/work_log.h"

// Adds every movement line of `content` to `log` in file order, with its line
// number, and notes where the clock went backwards. A line that is not a
// movement is added to `skipped` and leaves no movement. A time stamp earlier
// than the latest one before it by more than `clock_slack` seconds is a
// clock set back, unless the next movement returns to the latest time (then
// it is one line written late, as by a dialog left open).
void add_movements(std::string_view content, int64_t clock_slack, work_log* log,
                   std::vector<skipped_line>* skipped);
