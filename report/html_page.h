// The report as one self-contained web page (UTF-8): the month table, a
// month overview, and for each day a chart with one bar per person from in
// to out, flags marked, and the day's table. It loads nothing from anywhere
// (its content security policy forbids it) and is laid out for A4 paper.
#pragma once
#include <string>
#include <string_view>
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

// The page's overview and day records (what follows its title), appended to
// `page`: for a page that has its own head, such as the office's.
void append_page_sections(std::string* page, const work_log& log, const work_day_list& days,
                          const std::vector<person_total>& totals, const page_period& period);

// The page's style sheet, shared with the office's pages.
const char* html_page_style();

// Appends `text` (UTF-8) with the characters that mean markup escaped.
void append_html_text(std::string* out, std::string_view text);

// The id of a day's section ("d2026-04-01"), for links to it.
std::string day_anchor(int64_t day);
