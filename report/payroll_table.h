// The payroll figures of the report: each work day's stays handed to the
// labour rules (report/payroll_rules.h) with the calendar of portelia.ini
// (report/work_calendar.h). The tables are csv_tables.h's.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/month_settings.h"
#include "report/payroll_rules.h"
#include "report/work_days.h"

struct person_payroll {
  int32_t person;
  payroll_figures total;  // the period's, rounded when round_month = 30
  std::string notes;      // UTF-8: each flag of the period with its date and lines, joined by "、"
};

// A work day's figures as the day table shows them: 労働時間, 所定内, 法定内残業,
// 法定外残業, 60時間超, 深夜, 法定休日労働, 休憩控除 in seconds. (A close holds
// one for every two lines of the log: 32 bytes, not the 72 of
// payroll_figures.) seconds[0] is `elsewhere` for a day whose figures are not
// here: then seconds[1] is `elsewhere` for a day without figures (a shared
// name), else the index in payroll_sheet::wide of figures too long for 32
// bits.
struct day_figures {
  static constexpr uint32_t elsewhere = UINT32_MAX;
  uint32_t seconds[8];
};

struct payroll_sheet {
  std::vector<day_figures> days;       // one for each of the work days given, in their order
  std::vector<payroll_figures> wide;   // the figures of days too long for day_minutes
  std::vector<person_payroll> people;  // roster order, then names found only in the log
};

// The figures of `days` (work_days' order). Days before `first_day` are the
// context of the period's first week: they count toward its weekly limit and
// make no row or total. A person gets a row when the roster names them or
// they have a work day from `first_day` on.
payroll_sheet payroll_sheet_of(const work_log& log, const work_day_list& days, const month_settings& settings,
                               int64_t first_day);
