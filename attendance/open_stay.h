// The open-stay limit: how long a holder may be in before a touch counts as
// a new arrival instead of their leaving. Without it the clock only toggles,
// and one forgotten check-out turns every later movement of that person
// around. The limits come from portelia.ini ([clock] open_stay, and a
// person's own open_stay in [人 NAME]); the time of the holder's last movement
// is their state file's modification time.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct open_stay_limits {
  int64_t standard = 16 * 3600;  // seconds; 0 keeps the pure toggle
  std::vector<std::pair<std::string, int64_t>> people;  // name (Shift-JIS), own limit
};

// Reads portelia.ini from the current folder through the data store. A
// missing file or key gives the default; a line that cannot be used leaves
// what it would have set at its default and adds its problem (UTF-8 text
// naming the file and the line) to `problems`, as does a file that cannot be
// read. Never fails otherwise: a broken file must not stop the clock.
open_stay_limits open_stay_read(std::vector<std::string>* problems);

// The limit of the holder named `name` (Shift-JIS): their own, else the
// standard one.
int64_t open_stay_of(const open_stay_limits& limits, const char* name);

// Whether a holder who is in, whose last movement was at `last_movement`,
// left that stay open when they touch at `now`: `limit` is not 0 and the
// movement lies longer than `limit` before `now` (exactly `limit` is still a
// leaving). A last movement after `now` counts as recent.
bool stay_left_open(int64_t last_movement, int64_t now, int64_t limit);
