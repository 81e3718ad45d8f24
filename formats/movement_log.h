// The movement log in_out.txt (data_files.h): one line per movement,
// "<time stamp> <direction label> <name>" CR LF, append-only, Shift-JIS. The
// time stamp is "YYYY/MM/DD hh:mm:ss" (19 bytes), the label one of the two
// below (8 bytes each), the name everything after the blank that follows the
// label, blanks included. The clock writes it and never reads it, beyond the
// tail of an unfinished record (attendance/record.h); the report reads it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The labels as the Shift-JIS bytes they are in the file, written out so that
// they are the same whatever character set a user of this header is compiled
// for: "in__入室" and "out_退室".
inline constexpr char in_label[] = "in__\x93\xfc\x8e\xba";
inline constexpr char out_label[] = "out_\x91\xde\x8e\xba";
constexpr size_t label_size = 8;
constexpr size_t stamp_size = 19;

// Writes the time stamp of the broken-down local time `local` into `text`
// (stamp_size bytes and a zero): "YYYY/MM/DD hh:mm:ss", where the year is
// 2000 plus the last two digits of the calendar year (so 1999 prints as 2099).
void write_stamp(const std::tm& local, char* text);

// The direction label of a presence state: in_label for 1 (and any other
// state but 0), out_label for 0.
const char* direction_label(int32_t state);

// The log line of one movement, its CR LF included.
std::string movement_line(const char* stamp, int32_t state, const char* name);

enum class movement_shape : uint8_t {
  not_movement,  // shorter than a movement line, or no blank around the label
  no_label,      // shaped like one, but the label is neither of the two
  in,
  out,
};

struct movement_fields {
  std::string_view stamp;  // the first 19 bytes, not checked
  std::string_view name;
};

// Splits one line of the log (without its line end) into its fields. The
// fields are set for every shape but not_movement. Whether the stamp is a
// time is the reader's to check.
movement_shape read_movement_line(std::string_view line, movement_fields* fields);
