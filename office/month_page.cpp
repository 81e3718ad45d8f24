#include <map>

#include "office/csv_rows.h"
#include "office/office_pages.h"
#include "office/page_frame.h"
#include "report/civil_time.h"
#include "report/report_words.h"

namespace {

// The days with flags of each person, for links from the payroll table.
std::map<int32_t, std::vector<int64_t>> flagged_days(const month_close& close) {
  std::map<int32_t, std::vector<int64_t>> days;
  for (const work_day& d : close.list.days)
    if (!d.flags.empty()) days[d.person].push_back(d.day);
  return days;
}

}  // namespace

std::string month_page(const month_close& close, const std::string& month) {
  const page_period period = close_period(close);
  std::string out = page_start(office_tab::month, "月次 " + period.title);
  out += "<form class=\"no-print\" method=\"get\" action=\"/month\"><label>月 <input type=\"month\" name=\"m\" value=\"";
  append_text(&out, month);
  out += "\" required></label><button type=\"submit\">表示</button></form>\n";
  out += "<p class=\"no-print\">ダウンロード: <a href=\"/download/payroll.csv?m=" + month +
         "\" download>給与計算用 CSV</a> ・ <a href=\"/download/days.csv?m=" + month +
         "\" download>日ごとの表 CSV</a></p>\n";

  const std::vector<csv_row> rows = csv_rows(close_payroll_csv(close, true));
  const auto flags = flagged_days(close);
  out += "<h2>給与計算用の表</h2>\n<div class=\"scroll\"><table id=\"payroll\">\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    out += "<tr>";
    for (size_t i = 0; i < rows[r].size(); ++i) {
      const bool head = r == 0;
      const bool number = !head && i > 0 && i + 1 < rows[r].size();
      out += head ? "<th>" : number ? "<td class=\"num\">" : "<td>";
      append_text(&out, rows[r][i]);
      // The 注意 cell links each flagged day to its chart.
      if (!head && i + 1 == rows[r].size() && r - 1 < close.sheet.people.size()) {
        const auto found = flags.find(close.sheet.people[r - 1].person);
        if (found != flags.end()) {
          out += "<span class=\"day-links\">";
          for (const int64_t day : found->second) {
            out += " <a href=\"#" + day_anchor(day) + "\">";
            out += date_text(day);
            out += "</a>";
          }
          out += "</span>";
        }
      }
      out += head ? "</th>" : "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table></div>\n";
  append_page_sections(&out, close.input.log, close.list, close.totals, period);
  return out + page_end();
}
