// The movement log in_out.txt: one Shift-JIS line per movement,
// "<time stamp> <direction label> <name>" CR LF, append-only. The clock never
// reads it, beyond the tail of an unfinished record (record.h).
#pragma once
#include <cstdint>
#include <string>

extern const char movement_log_name[];

// The direction label of a presence state: "in__入室" for 1, "out_退室" for 0.
// Both are 8 bytes in Shift-JIS.
const char* direction_label(int32_t state);

// The log line of one movement, its CR LF included.
std::string movement_line(const char* stamp, int32_t state, const char* name);
