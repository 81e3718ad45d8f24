// The calendar of the month close: the days of a pay period, which days a
// person is scheduled to work, and the rules that hold for them, from
// portelia.ini's settings and the national holidays. `person` is the
// person's own section, or null when there is none.
#pragma once
#include <cstdint>

#include "formats/month_settings.h"
#include "report/payroll_rules.h"

// The first and last civil day numbers of the pay period `year`-`month`
// closing on `closing_day` (0: the month's end; REQUIRES 0..28): with 20,
// April is 21 March to 20 April.
void pay_period(int year, int month, int closing_day, int64_t* first_day, int64_t* last_day);

// The first day of the week that holds `day`, weeks starting on weekday
// `week_starts`: the days from it to a period's first day are the context
// its first week needs.
int64_t week_first_day(int64_t day, int week_starts);

// Whether `day` is a scheduled working day: its weekday is scheduled, it is
// not the legal day off, nor a national holiday when holidays are off, nor
// one of the days off.
bool is_scheduled_day(const month_settings& settings, const person_settings* person, int64_t day);

// The person's scheduled hours and open-stay limit, their own or the office's.
int64_t scheduled_hours_of(const month_settings& settings, const person_settings* person);
int64_t open_stay_of(const month_settings& settings, const person_settings* person);

// The rules the payroll figures of the person follow.
payroll_terms payroll_terms_of(const month_settings& settings, const person_settings* person);
