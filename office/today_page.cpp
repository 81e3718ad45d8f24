#include "office/office_pages.h"
#include "office/page_frame.h"
#include "report/civil_time.h"
#include "report/report_words.h"

namespace {

std::string clock_text(int64_t day, int64_t at) {
  std::string text;
  append_clock(&text, day, at);
  return text;
}

}  // namespace

std::string today_live(const today_view& today) {
  std::string out = "<p>在室 <span class=\"count\" id=\"head-count\">" + std::to_string(today.present.size()) +
                    "</span> 人</p>\n<div class=\"scroll\"><table id=\"present\"><tr><th>氏名</th><th>入室から</th></tr>\n";
  for (const present_person& p : today.present) {
    out += "<tr><td>";
    append_text(&out, p.name_utf8);
    out += "</td><td class=\"num\">";
    // Since today's work day began the time says enough; before it, the date too.
    const int64_t since_day = (p.since - today.day_starts) / 86400;
    if (p.since >= 0 && since_day == today.day) out += clock_text(today.day, p.since);
    else if (p.since >= 0) out += date_text(p.since / 86400) + " " + clock_text(p.since / 86400, p.since);
    out += "</td></tr>\n";
  }
  if (today.present.empty()) out += "<tr><td colspan=\"2\">在室の人はいません</td></tr>\n";
  out += "</table></div>\n<h2>今日の入退室</h2>\n<div class=\"scroll\"><table id=\"movements\"><tr><th>時刻</th><th>入退室</th><th>氏名</th></tr>\n";
  const int64_t day_start = today.day * 86400 + today.day_starts;
  size_t shown = 0;
  for (auto m = today.log.movements.rbegin(); m != today.log.movements.rend(); ++m) {
    if (m->voided || m->at < day_start) continue;
    ++shown;
    out += m->in ? "<tr class=\"in\">" : "<tr class=\"out\">";
    out += "<td class=\"num\">" + clock_text(today.day, m->at) + "</td><td>" + (m->in ? "入室" : "退室") + "</td><td>";
    append_text(&out, today.log.people[static_cast<size_t>(m->person)].name_utf8);
    out += "</td></tr>\n";
  }
  if (shown == 0) out += "<tr><td colspan=\"3\">今日の記録はまだありません</td></tr>\n";
  out += "</table></div>\n<h2>今日の注意</h2>\n<ul id=\"flags\">\n";
  size_t flagged = 0;
  for (const work_day& d : today.days.days) {
    for (const day_flag& f : d.flags) {
      ++flagged;
      out += "<li>";
      append_text(&out, today.log.people[static_cast<size_t>(d.person)].name_utf8);
      out += ": ";
      out += flag_name(f.kind);
      out += "</li>\n";
    }
  }
  if (flagged == 0) out += "<li>ありません</li>\n";
  out += "</ul>\n";
  return out;
}

std::string today_page(const today_view& today) {
  std::string out = page_start(office_tab::today, "今日 " + date_text(today.day));
  out += "<div id=\"live\" data-source=\"/today/live\" data-version=\"";
  append_text(&out, today.version);
  out += "\">\n" + today_live(today) + "</div>\n";
  return out + page_end();
}

std::string problem_page(const std::string& title, const std::string& message) {
  std::string out = page_start(office_tab::today, title);
  out += "<p class=\"message error\">";
  append_text(&out, message);
  out += "</p>\n";
  return out + page_end();
}
