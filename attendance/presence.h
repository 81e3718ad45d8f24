// Who is in and who is out: a movement flips a holder's presence state and is
// recorded in the state file, the movement log and the event line; at start-up
// the state files tell whom to list as present.
#pragma once
#include <cstdint>

// The presence state after a movement from `old_state`: 1 when it is even
// (negative values by the same rule), 0 when it is odd.
int32_t flipped_state(int32_t old_state);

// What record_movement returns when nothing could be recorded.
constexpr int32_t movement_not_written = -1;  // in_out.txt or the state file
constexpr int32_t state_unreadable = -2;      // the state file exists, unreadable

// Records one movement of the holder of roster entry `index` at `time` (the
// time the card was read): reads the state file, flips the state (except for
// a holder who is in and left the stay open: their state file was last
// written longer than their open-stay limit, roster.open_stay, before `time`;
// the movement is then a new arrival, state 1), appends the line to
// in_out.txt and replaces the state file as one durable record
// (record.h), sets the entry's `state` and appends the event line to
// `event_text`, all with one time stamp. Returns the new presence state (0 or
// 1) once it is on disk; or movement_not_written or state_unreadable, and
// then nothing is recorded: the log, the state file, the entry and
// `event_text` stay as they were. A missing state file counts as out; one
// whose time cannot be had, for a holder who is in, as unreadable.
// `*reopened`, when given and the movement is recorded, tells whether it was
// such a new arrival of a holder who was in.
int32_t record_movement(int32_t index, int64_t time, bool* reopened = nullptr);

// Passes the name of every roster entry whose state file reads exactly 1 to
// `add`, in roster order. The entries' `state` fields are not set.
void presence_list_fill(void (*add)(const char* name));
