// The day table and the month table as CSV for a spreadsheet: CR LF line
// ends, a header row in Japanese, fields quoted when they hold a comma, a
// quote or a line end. Shift-JIS by default; UTF-8 with a byte order mark
// when `utf8` is set. A name that a spreadsheet would take for a formula
// (starting with = + - @) is written behind a ' so that it stays text.
#pragma once
#include <string>
#include <vector>

#include "report/payroll_table.h"
#include "report/work_days.h"

// 日付, 氏名, 最初の入室, 最後の退室, 滞在回数, 勤務時間, 勤務時間(時間), 注意, 訂正,
// then the day's payroll figures: 労働時間, 所定内, 法定内残業, 法定外残業,
// 60時間超, 深夜, 法定休日労働, 休憩控除 (注意 holds the flags, and 在室中 for a day
// whose last in is still open). `sheet` holds the figures of `days` in
// order; a day it has none for (a shared name) leaves those cells empty.
std::string day_table_csv(const work_log& log, const std::vector<work_day>& days, const payroll_sheet& sheet,
                          bool utf8);
// 氏名, 出勤日数, 勤務時間合計, 勤務時間合計(時間), 注意の件数
std::string month_table_csv(const work_log& log, const std::vector<person_total>& totals, bool utf8);
// 氏名,出勤日数,労働時間,所定内,法定内残業,法定外残業,60時間超,深夜,法定休日労働,休憩控除,注意
// one row per person of `sheet`, times as H:MM with hours past 24 as they
// are ("169:00").
std::string payroll_csv(const work_log& log, const payroll_sheet& sheet, bool utf8);
