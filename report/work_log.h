// What the data folder says about movements: the people named in the movement
// log and the roster, and every movement with the line it comes from. Names
// stay in the files' Shift-JIS bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class origin : uint8_t { movement_log, corrections, roster };

// A line of one of the data files, counted from 1, in the folder of that
// index among those read (work_log::folders).
struct line_ref {
  origin file;
  int32_t line;
  int32_t folder = 0;
};

struct movement {
  int64_t at;  // civil seconds (report/civil_time.h)
  int32_t person;
  line_ref source;
  bool in;
  bool voided = false;  // taken out by a correction: it counts nowhere
};

struct person {
  std::string name;       // Shift-JIS, as logged
  std::string name_utf8;
  std::vector<std::string> cards;       // IDm texts of the roster cards under this name
  std::vector<line_ref> card_lines;     // their lines in idm_list.txt
};

// A time stamp earlier than the previous line's by more than a few minutes,
// and not a single late line.
struct clock_back {
  line_ref before;
  line_ref at;
};

// A correction applied to a movement: `movement_time` is when the added or
// voided movement happened.
struct applied_correction {
  int32_t person;
  int64_t movement_time;
  line_ref correction;
};

struct string_hash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct work_log {
  std::vector<person> people;
  std::unordered_map<std::string, int32_t, string_hash, std::equal_to<>> person_index;
  std::vector<movement> movements;  // movement log order, then added ones
  std::vector<clock_back> clock_backs;
  std::vector<applied_correction> corrections;
  int64_t last_time = -1;  // the latest time stamp of the movement log
  // The data folders read, as named on the command line; line references
  // name theirs when there are several.
  std::vector<std::string> folders;
};

// Returns the index of the person named `name` (Shift-JIS), adding them.
int32_t person_named(work_log* log, std::string_view name);

// A line that was skipped, with why (UTF-8).
struct skipped_line {
  line_ref where;
  std::string why;
};

// The words a message uses for a line: "in_out.txt 12行" and the like
// (UTF-8), "door2/in_out.txt 12行" when `log` was read from several folders.
std::string line_text(const work_log& log, line_ref where);
// The file's name alone, with its folder the same way.
std::string file_text(const work_log& log, line_ref where);
