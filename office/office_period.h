// Which period a page shows: the month a request names, or the one that
// holds today.
#pragma once
#include <cstdint>
#include <string>

#include "office/office_site.h"
#include "report/command_line.h"

// Reads "YYYY-MM" (years 2000 to 2099). false when `text` is not one.
bool parse_month_text(const std::string& text, int* year, int* month);

// "YYYY-MM".
std::string month_text(int year, int month);

// The month whose period (closing on `closing_day`, 0 the month's end) holds
// civil day `day`.
void month_holding(int64_t day, int closing_day, int* year, int* month);

// The month whose period holds today for `site` (its settings' closing day
// and day start; the defaults when they cannot be read).
void month_holding_now(const office_site& site, int* year, int* month);

// The report command that closes `year`-`month` for `site`'s folders and
// settings file.
report_command month_command(const office_site& site, int year, int month);
