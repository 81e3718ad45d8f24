// portelia.ini: the office's rules for closing the month, in the data folder,
// read by the clock (the open-stay limit) and the report, written by the
// office page. Its bytes are Shift-JIS with CR LF; a person's name is kept in
// those bytes (as the roster's names are), so that the clock compares it as
// it is and the report converts it where it converts the roster's.
//
//   [month]                        [clock]            [人 NAME]
//   closing_day = 0 (or 1..28)     open_stay = 16:00  scheduled_days
//   day_starts = 5:00                                 scheduled_hours
//   week_starts = 日                                  open_stay
//   weekly_limit = 40 (or 44)                         break
//   legal_day_off = 日
//   scheduled_days = 月火水木金
//   scheduled_hours = 8:00
//   holidays_off = yes (or no)
//   days_off = 12/29-1/3 8/13-8/15 (dates M/D or spans M/D-M/D, apart by
//              blanks or commas; a span may cross the year's end)
//   break = law (or none, or steps such as 6:00=0:45 8:00=1:00)
//   round_month = none (or 30)
//
// Blank lines and lines starting with ';' or '#' are comments. Lines may end
// in CR LF or LF. Blanks around keys and values do not matter.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Weekdays as bits: bit 0 Sunday ... bit 6 Saturday.
using weekday_set = unsigned;

// How much break a day's recorded time loses. `law`: the least deduction
// that meets Art. 34 (45 min past 6 h worked, 60 min past 8 h, recorded gaps
// counted). `fixed`: a day whose recorded time is longer than a step's `over`
// has that step's `length` of break, the longest such step counting, less the
// recorded gaps. `none`: nothing is deducted.
enum class break_kind { law, none, fixed };
struct break_step {
  int64_t over = 0;    // seconds of recorded time
  int64_t length = 0;  // seconds of break
  bool operator==(const break_step&) const = default;
};
struct break_rule {
  break_kind kind = break_kind::law;
  std::vector<break_step> steps;  // `fixed` only: at least one, `over` rising
  bool operator==(const break_rule&) const = default;
};

// Days off every year, from one month and day to another, both included; a
// span whose end comes before its start runs across the year's end.
struct day_span {
  int from_month = 1, from_day = 1, to_month = 1, to_day = 1;
  bool operator==(const day_span&) const = default;
};

// One person's section: each key set overrides the [month] or [clock] value.
struct person_settings {
  std::string name;  // Shift-JIS, as in the file
  std::optional<weekday_set> scheduled_days;
  std::optional<int64_t> scheduled_hours;  // seconds
  std::optional<int64_t> open_stay;        // seconds
  std::optional<break_rule> breaks;
  bool operator==(const person_settings&) const = default;
};

// The whole file; a missing file or key leaves these defaults. Times are
// seconds, whole minutes.
struct month_settings {
  int closing_day = 0;                 // 0: the month's end; else 1..28
  int64_t day_starts = 5 * 3600;       // 0:00..23:59
  int week_starts = 0;                 // weekday, 0 Sunday
  int weekly_limit = 40;               // hours: 40 or 44
  int legal_day_off = 0;               // weekday
  weekday_set scheduled_days = 0x3e;   // Monday to Friday
  int64_t scheduled_hours = 8 * 3600;  // 0:00..24:00
  bool holidays_off = true;            // national holidays are scheduled days off
  std::vector<day_span> days_off;
  break_rule breaks;
  bool round_month = false;             // round_month = 30
  int64_t open_stay = 16 * 3600;        // [clock], 0:00..99:59; 0 keeps the pure toggle
  std::vector<person_settings> people;  // in the file's order, one per name
  bool operator==(const month_settings&) const = default;
};

// A line the reader could not use: its number (from 1) and what is wrong, in
// Japanese, UTF-8.
struct settings_problem {
  int line = 0;
  std::string what;
};

// Reads the file's bytes. Every line that cannot be used adds a problem and
// leaves the keys it would have set as they were (defaults, or an earlier
// line's value: a key set twice keeps the first). Never fails otherwise.
// Sections [人 NAME] of one name are merged.
month_settings read_month_settings(std::string_view bytes, std::vector<settings_problem>* problems);

// "portelia.ini 3行: closing_day は 0 から 28 の数です" (UTF-8); `file_name`
// UTF-8 as well.
std::string settings_problem_text(std::string_view file_name, const settings_problem& problem);

// The file's bytes for `settings`: every [month] and [clock] key, then each
// person's section with the keys set. Returns false, `bytes` unspecified,
// when the file cannot say the record (a value out of range or not whole
// minutes, a name that is empty, repeated, holds a control character or
// blanks at its ends). Reading the bytes gives `settings` back.
bool write_month_settings(const month_settings& settings, std::string* bytes);

// The section of `name` (Shift-JIS), or null.
const person_settings* person_settings_of(const month_settings& settings, std::string_view name);

// Whether month/day lies in one of `spans`.
bool in_days_off(const std::vector<day_span>& spans, int month, int day);
