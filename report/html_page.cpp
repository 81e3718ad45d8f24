#include "report/html_page.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "report/civil_time.h"
#include "report/percent_text.h"
#include "report/report_words.h"

namespace {

const char style_text[] = R"(
@page { size: A4 portrait; margin: 12mm; }
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "IPAGothic", "IPAexGothic", "Noto Sans CJK JP", "Yu Gothic", "Meiryo", sans-serif;
       font-size: 10pt; color: #222; margin: 1em auto; max-width: 186mm; padding: 0 4mm; }
h1 { font-size: 16pt; margin: 0 0 .2em; }
h2 { font-size: 13pt; border-bottom: 2px solid #2f6fc9; margin: 1.2em 0 .4em; }
h3 { font-size: 11pt; margin: .2em 0; }
p.period { margin: 0 0 .6em; color: #555; }
table { border-collapse: collapse; width: 100%; margin: .3em 0 .8em; font-size: 9pt; }
th, td { border: 1px solid #aaa; padding: 1px 4px; text-align: left; vertical-align: top; }
th { background: #e8eef8; }
td.num { text-align: right; white-space: nowrap; }
tr.flagged td { background: #fff1d6; }
table.days { table-layout: fixed; }
table.days th:nth-child(1) { width: 18%; } table.days th:nth-child(2), table.days th:nth-child(3) { width: 11%; }
table.days th:nth-child(4) { width: 6%; } table.days th:nth-child(5) { width: 9%; } table.days th:nth-child(6) { width: 7%; }
table.days th:nth-child(8) { width: 12%; }
table.days td { overflow-wrap: anywhere; }
section.day, section.overview { break-inside: avoid; page-break-inside: avoid; }
section.day { margin-bottom: .9em; }
.row { display: flex; align-items: center; height: 15px; }
.who { width: 7.5em; flex: none; overflow: hidden; white-space: nowrap; text-overflow: ellipsis; font-size: 9pt; }
.track { position: relative; flex: 1; height: 13px; border-left: 1px solid #bbb; border-right: 1px solid #bbb;
         background: #f6f6f6; }
.track i { position: absolute; top: 0; bottom: 0; border-left: 1px solid #ddd; }
.bar { position: absolute; top: 2px; height: 9px; background: #2f6fc9; border-radius: 2px; min-width: 2px; }
.bar.flagged { background: #d43f3a; }
.bar.open { background: repeating-linear-gradient(45deg, #d43f3a 0 3px, #f4c4c2 3px 6px); }
.bar.still { background: repeating-linear-gradient(45deg, #2f6fc9 0 3px, #c4d6f0 3px 6px); }
.bar.point { width: 3px; min-width: 3px; margin-left: -1px; background: #d43f3a; }
.ticks { position: relative; flex: 1; height: 12px; font-size: 7pt; color: #666; }
.ticks span { position: absolute; transform: translateX(-50%); }
.total .bar { background: #3c9a5f; }
.legend span { display: inline-block; width: 14px; height: 8px; margin: 0 3px 0 10px; border-radius: 2px; }
table.grid td { text-align: center; font-size: 7pt; padding: 0; }
table.grid th { font-size: 7pt; padding: 0 1px; text-align: center; }
table.grid th:first-child { text-align: left; width: 7.5em; overflow: hidden; white-space: nowrap; }
td.h0 { background: #fff; } td.h1 { background: #dbe6f6; } td.h2 { background: #a9c3ea; } td.h3 { background: #6f9bdb; color: #fff; }
td.flag { outline: 2px solid #d43f3a; outline-offset: -2px; }
)";

}  // namespace

const char* html_page_style() { return style_text; }

void append_html_text(std::string* out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': *out += "&amp;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '"': *out += "&quot;"; break;
      case '\'': *out += "&#39;"; break;
      default: out->push_back(c);
    }
  }
}

namespace {

void escape(std::string* out, const std::string& text) { append_html_text(out, text); }

std::string clock_of(int64_t day, int64_t time) {
  std::string text;
  append_clock(&text, day, time);
  return text;
}

std::string percent(double value) { return percent_text(value); }

const char* const weekday_names[] = {"日", "月", "火", "水", "木", "金", "土"};

// The hours the charts show, as seconds from a work day's midnight.
struct axis {
  int64_t from, to;
  double at(int64_t seconds) const { return 100.0 * static_cast<double>(seconds - from) / static_cast<double>(to - from); }
};

int64_t tick_step(const axis& a) { return a.to - a.from > 12 * 3600 ? 2 * 3600 : 3600; }

axis chart_axis(const work_day_list& list, int64_t day_starts) {
  int64_t low = INT64_MAX, high = INT64_MIN;
  for (const work_day& d : list.days)
    for (const bar& b : list.bars_of(d))
      for (const int64_t t : {b.from, b.to})
        if (t >= 0) {
          low = std::min(low, t - d.day * 86400);
          high = std::max(high, t - d.day * 86400);
        }
  if (low > high) return {8 * 3600, 20 * 3600};
  axis a{low / 3600 * 3600, (high + 3599) / 3600 * 3600};
  if (a.to - a.from < 8 * 3600) a.to = a.from + 8 * 3600;
  a.from = std::max(a.from, day_starts);
  // A stay belongs to the day of its in, so its end may come after the next
  // work day has started (a night shift out at 30:04): the scale goes on to it.
  a.to = std::min(a.to, day_starts + 2 * 86400);
  if (a.to <= a.from) a = {day_starts, day_starts + 86400};
  // Both ends on a hour mark where the day leaves room.
  if ((a.to - a.from) % tick_step(a) != 0) {
    if (a.to + 3600 <= day_starts + 86400) a.to += 3600;
    else if (a.from - 3600 >= day_starts) a.from -= 3600;
  }
  return a;
}

void append_ticks(std::string* out, const axis& a) {
  const int64_t step = tick_step(a);
  *out += "<div class=\"row\"><span class=\"who\"></span><div class=\"ticks\">";
  for (int64_t t = a.from; t <= a.to; t += step) {
    *out += "<span style=\"left:" + percent(a.at(t)) + "\">";
    *out += std::to_string(t / 3600);
    *out += "</span>";
  }
  *out += "</div></div>\n";
}

void append_bar(std::string* out, const work_day& d, const bar& b, const axis& a, const std::string& name) {
  // A missing end is drawn as half an hour of hatching.
  constexpr int64_t stub = 1800;
  const int64_t base = d.day * 86400;
  const bool point = b.from >= 0 && b.from == b.to;
  const int64_t from = (b.from >= 0 ? b.from : b.to - stub) - base;
  const int64_t to = (b.to >= 0 ? b.to : b.from + stub) - base;
  std::string cls = "bar";
  if (point) cls += " point";
  else if (b.from < 0 || b.to < 0) cls += b.flagged ? " open" : " still";
  else if (b.flagged) cls += " flagged";
  *out += "<div class=\"" + cls + "\" data-name=\"";
  escape(out, name);
  *out += "\" data-from=\"" + (b.from >= 0 ? clock_of(d.day, b.from) : std::string()) + "\" data-to=\"" +
          (b.to >= 0 ? clock_of(d.day, b.to) : std::string()) + "\" style=\"left:" + percent(a.at(from));
  if (!point) *out += ";width:" + percent(a.at(to) - a.at(from));
  *out += "\" title=\"";
  escape(out, name + " " + clock_of(d.day, b.from) + "〜" + clock_of(d.day, b.to));
  *out += "\"></div>";
}

void append_gridlines(std::string* out, const axis& a) {
  for (int64_t t = a.from + 3600; t < a.to; t += 3600) *out += "<i style=\"left:" + percent(a.at(t)) + "\"></i>";
}

void append_cell(std::string* out, const std::string& text, bool number = false) {
  *out += number ? "<td class=\"num\">" : "<td>";
  escape(out, text);
  *out += "</td>";
}

std::string day_title(int64_t day) {
  return date_text(day) + "(" + weekday_names[weekday_of(day)] + ")";
}

void append_day(std::string* out, const work_log& log, const work_day_list& list, size_t first, size_t end,
                const axis& a) {
  const std::vector<work_day>& days = list.days;
  const int64_t day = days[first].day;
  *out += "<section class=\"day\" id=\"" + day_anchor(day) + "\" data-date=\"" + date_text(day) + "\">\n<h3>" + day_title(day) + "</h3>\n";
  *out += "<div class=\"chart\">\n";
  append_ticks(out, a);
  for (size_t i = first; i < end; ++i) {
    const std::string& name = log.people[static_cast<size_t>(days[i].person)].name_utf8;
    *out += "<div class=\"row\"><span class=\"who\">";
    escape(out, name);
    *out += "</span><div class=\"track\">";
    append_gridlines(out, a);
    for (const bar& b : list.bars_of(days[i])) append_bar(out, days[i], b, a, name);
    *out += "</div></div>\n";
  }
  *out += "</div>\n<table class=\"days\"><tr><th>氏名</th><th>最初の入室</th><th>最後の退室</th><th>滞在</th>"
          "<th>勤務時間</th><th>時間</th><th>注意</th><th>訂正</th></tr>\n";
  for (size_t i = first; i < end; ++i) {
    const work_day& d = days[i];
    std::string worked, hours;
    append_duration(&worked, d.worked);
    append_hours(&hours, d.worked);
    *out += d.flags.empty() ? "<tr>" : "<tr class=\"flagged\">";
    append_cell(out, log.people[static_cast<size_t>(d.person)].name_utf8);
    append_cell(out, clock_of(d.day, d.first_in), true);
    append_cell(out, d.still_in && d.last_out < 0 ? "在室中" : clock_of(d.day, d.last_out), true);
    append_cell(out, d.worked >= 0 ? std::to_string(d.stays) : "", true);
    append_cell(out, worked, true);
    append_cell(out, hours, true);
    append_cell(out, flag_words(log, d));
    append_cell(out, correction_words(log, d));
    *out += "</tr>\n";
  }
  *out += "</table>\n</section>\n";
}

// Hours per person and day, for a period of at most a month.
void append_grid(std::string* out, const work_log& log, const std::vector<work_day>& days,
                 const std::vector<person_total>& totals, const page_period& period) {
  *out += "<table class=\"grid\"><tr><th>氏名</th>";
  for (int64_t day = period.first_day; day <= period.last_day; ++day) {
    int y, m, d;
    date_of_day(day, &y, &m, &d);
    *out += "<th>" + std::to_string(d) + "</th>";
  }
  *out += "</tr>\n";
  std::map<std::pair<int32_t, int64_t>, const work_day*> by_person_and_day;
  for (const work_day& d : days) by_person_and_day[{d.person, d.day}] = &d;
  for (const person_total& t : totals) {
    *out += "<tr><th>";
    escape(out, log.people[static_cast<size_t>(t.person)].name_utf8);
    *out += "</th>";
    for (int64_t day = period.first_day; day <= period.last_day; ++day) {
      const auto cell = by_person_and_day.find({t.person, day});
      if (cell == by_person_and_day.end()) {
        *out += "<td class=\"h0\"></td>";
        continue;
      }
      const work_day* found = cell->second;
      const int64_t hours = found->worked < 0 ? 0 : found->worked / 3600;
      std::string cls = hours >= 8 ? "h3" : hours >= 4 ? "h2" : "h1";
      if (!found->flags.empty()) cls += " flag";
      *out += "<td class=\"" + cls + "\">" + (found->worked >= 0 ? std::to_string(hours) : "?") + "</td>";
    }
    *out += "</tr>\n";
  }
  *out += "</table>\n";
}

}  // namespace

std::string day_anchor(int64_t day) {
  int y, m, d;
  date_of_day(day, &y, &m, &d);
  char text[16];
  std::snprintf(text, sizeof text, "d%04d-%02d-%02d", y, m, d);
  return text;
}

std::string html_page(const work_log& log, const work_day_list& list,
                      const std::vector<person_total>& totals, const page_period& period) {
  std::string out;
  out.reserve(4096 + list.days.size() * 600);
  out += "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>勤務時間レポート ";
  escape(&out, period.title);
  out += "</title>\n<style>";
  out += style_text;
  out += "</style></head><body>\n<h1>勤務時間レポート</h1>\n<p class=\"period\">";
  escape(&out, period.title);
  std::string starts;
  append_clock(&starts, 0, period.day_starts);
  out += " ・ 一日の区切り " + starts + " ・ 翌朝の時刻は 24 時以降で表示</p>\n";
  append_page_sections(&out, log, list, totals, period);
  out += "</body></html>\n";
  return out;
}

void append_page_sections(std::string* page, const work_log& log, const work_day_list& list,
                          const std::vector<person_total>& totals, const page_period& period) {
  const std::vector<work_day>& days = list.days;
  std::string& out = *page;
  out += "<section class=\"overview\">\n<h2>月のまとめ</h2>\n<table class=\"totals\"><tr><th>氏名</th><th>出勤日数</th>"
         "<th>勤務時間合計</th><th>時間</th><th>注意</th><th></th></tr>\n";
  int64_t most = 1;
  for (const person_total& t : totals) most = std::max(most, t.worked);
  for (const person_total& t : totals) {
    std::string worked, hours;
    append_duration(&worked, t.worked);
    append_hours(&hours, t.worked);
    out += t.flags > 0 ? "<tr class=\"flagged\">" : "<tr>";
    append_cell(&out, log.people[static_cast<size_t>(t.person)].name_utf8);
    append_cell(&out, std::to_string(t.days), true);
    append_cell(&out, worked, true);
    append_cell(&out, hours, true);
    append_cell(&out, t.flags > 0 ? std::to_string(t.flags) : "", true);
    out += "<td class=\"total\" style=\"width:35%\"><div class=\"track\" style=\"height:11px\">";
    if (t.worked > 0)
      out += "<div class=\"bar\" style=\"left:0;top:1px;width:" +
             percent(100.0 * static_cast<double>(t.worked) / static_cast<double>(most)) + "\"></div>";
    out += "</div></td></tr>\n";
  }
  out += "</table>\n";
  // Hours per person and day for a period of a few days up to a month.
  const bool bounded = period.last_day > period.first_day && period.last_day - period.first_day < 31;
  if (bounded && !totals.empty()) append_grid(&out, log, days, totals, period);
  out += "</section>\n";

  out += "<h2>日ごとの記録</h2>\n<p class=\"legend\"><span style=\"background:#2f6fc9\"></span>滞在"
         "<span style=\"background:#d43f3a\"></span>注意のある滞在・記録"
         "<span style=\"background:repeating-linear-gradient(45deg,#d43f3a 0 3px,#f4c4c2 3px 6px)\"></span>片方だけの記録"
         "<span style=\"background:repeating-linear-gradient(45deg,#2f6fc9 0 3px,#c4d6f0 3px 6px)\"></span>在室中</p>\n";
  if (days.empty()) out += "<p>この期間の記録はありません。</p>\n";
  const axis a = chart_axis(list, period.day_starts);
  for (size_t first = 0; first < days.size();) {
    size_t end = first;
    while (end < days.size() && days[end].day == days[first].day) ++end;
    append_day(&out, log, list, first, end, a);
    first = end;
  }
}
