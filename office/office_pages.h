// The office pages, each a whole UTF-8 page made from what was read. Every
// text from the data files is escaped where it is put in.
#pragma once
#include <string>

#include "office/today_view.h"
#include "report/month_close.h"

// 今日: the head count, who is in since when, today's movements and flags.
std::string today_page(const today_view& today);
// The live part of 今日, which the page fetches again by itself.
std::string today_live(const today_view& today);

// 月次: the payroll table of the close's period with its flags linked to
// their days, a chooser of other months, the downloads and the day charts.
// `month` is the period's "YYYY-MM".
std::string month_page(const month_close& close, const std::string& month);

// Network mode's login form, with `message` (UTF-8; may be empty) above it.
std::string login_page(const std::string& message);

// A page that says what went wrong (`message`, UTF-8) under `title`.
std::string problem_page(const std::string& title, const std::string& message);
