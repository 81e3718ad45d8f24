// Taking the movements of the movement log in_out.txt (formats/movement_log.h
// says how its lines read) into the report's work log.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formats/data_files.h"
#include "report/work_log.h"

// Adds every movement line of `content` to `log` in file order, with its line
// number, and notes where the clock went backwards. A line that is not a
// movement is added to `skipped` and leaves no movement. A time stamp earlier
// than the latest one before it by more than `clock_slack` seconds is a
// clock set back, unless the next movement returns to the latest time (then
// it is one line written late, as by a dialog left open).
void add_movements(std::string_view content, int64_t clock_slack, work_log* log,
                   std::vector<skipped_line>* skipped);

// Reads the movement log at `path` (through the store) a part at a time,
// never holding its text whole, and adds its movements as add_movements
// does. The text of each line numbered in `wanted` (ascending; without its
// line end) goes to `texts`. `missing` or `failed` as read_data_file.
read_status read_movement_log(const char* path, int64_t clock_slack, const std::vector<int32_t>& wanted,
                              work_log* log, std::vector<skipped_line>* skipped,
                              std::map<int32_t, std::string>* texts);
