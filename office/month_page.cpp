#include <map>

#include "office/csv_rows.h"
#include "office/office_pages.h"
#include "office/page_frame.h"
#include "report/civil_time.h"
#include "report/report_words.h"

namespace {

// Each person's flags as the payroll table's 注意 says them ("date words",
// in day order), each with the day it links to.
struct linked_note {
  int64_t day;
  std::string text;
};

std::map<int32_t, std::vector<linked_note>> flag_notes(const month_close& close) {
  std::map<int32_t, std::vector<linked_note>> notes;
  for (const work_day& d : close.list.days)
    for (const day_flag& f : d.flags)
      notes[d.person].push_back({d.day, date_text(d.day) + " " + flag_words(close.input.log, f)});
  return notes;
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
  const auto notes = flag_notes(close);
  out += "<h2>給与計算用の表</h2>\n<div class=\"scroll\"><table id=\"payroll\">\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    out += "<tr>";
    for (size_t i = 0; i < rows[r].size(); ++i) {
      const bool head = r == 0;
      const bool number = !head && i > 0 && i + 1 < rows[r].size();
      out += head ? "<th>" : number ? "<td class=\"num\">" : "<td>";
      // The 注意 cell links each flag to its day's chart; the text is the
      // download's own.
      const auto found = !head && i + 1 == rows[r].size() && r - 1 < close.sheet.people.size()
                             ? notes.find(close.sheet.people[r - 1].person)
                             : notes.end();
      std::string joined;
      if (found != notes.end())
        for (const linked_note& n : found->second) joined += (joined.empty() ? "" : "、") + n.text;
      if (found == notes.end() || joined != rows[r][i]) {
        append_text(&out, rows[r][i]);
      } else {
        for (size_t n = 0; n < found->second.size(); ++n) {
          if (n > 0) out += "、";
          out += "<a href=\"#" + day_anchor(found->second[n].day) + "\">";
          append_text(&out, found->second[n].text);
          out += "</a>";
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
