// Japan's national holidays (国民の祝日に関する法律) for the years 2000 to
// 2099: the fixed days, the Mondays, the equinoxes by their formula, the
// substitute and citizens' holidays, and the one-off changes of 2019 to 2021.
// The government confirms each year's equinoxes a year ahead; the formula
// gives the days it has confirmed so far.
#pragma once
#include <cstdint>
#include <vector>

// The holidays of `year` as civil day numbers (days from 1970-01-01), in
// order. Empty for a year outside 2000..2099.
std::vector<int64_t> national_holidays(int year);

// Whether the civil day number / the date is a national holiday (a substitute
// or citizens' holiday included). False outside 2000..2099. A look-up in the
// days of all the years, marked at the first call.
bool is_national_holiday(int64_t day);
bool is_national_holiday(int year, int month, int day);
