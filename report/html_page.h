// The report as one self-contained web page (UTF-8): the month table, a
// month overview, and for each day a chart with one bar per person from in
// to out, flags marked, and the day's table. It loads nothing from anywhere
// (its content security policy forbids it) and is laid out for A4 paper.
#pragma once
#include <string>
#include <vector>

#include "report/work_days.h"

struct page_period {
  std::string title;  // "2026/04/01〜2026/04/30" and the like, UTF-8
  int64_t first_day;  // the days of the period, when it has bounds
  int64_t last_day;
  int64_t day_starts;
};

std::string html_page(const work_log& log, const work_day_list& days,
                      const std::vector<person_total>& totals, const page_period& period);
