// The day table and the month table as CSV for a spreadsheet: CR LF line
// ends, a header row in Japanese, fields quoted when they hold a comma, a
// quote or a line end. Shift-JIS by default; UTF-8 with a byte order mark
// when `utf8` is set. A name that a spreadsheet would take for a formula
// (starting with = + - @) is written behind a ' so that it stays text.
#pragma once
#include <string>
#include <vector>

#include "report/work_days.h"

// 日付, 氏名, 最初の入室, 最後の退室, 滞在回数, 勤務時間, 勤務時間(時間), 注意, 訂正
// (注意 holds the flags, and 在室中 for a day whose last in is still open).
std::string day_table_csv(const work_log& log, const std::vector<work_day>& days, bool utf8);
// 氏名, 出勤日数, 勤務時間合計, 勤務時間合計(時間), 注意の件数
std::string month_table_csv(const work_log& log, const std::vector<person_total>& totals, bool utf8);
