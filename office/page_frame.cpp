#include "office/page_frame.h"

#include "report/html_page.h"

namespace {

struct tab_link {
  office_tab tab;
  const char* path;
  const char* label;
};

constexpr tab_link tabs[] = {
    {office_tab::today, "/", "今日"},          {office_tab::month, "/month", "月次"},
    {office_tab::corrections, "/corrections", "訂正"}, {office_tab::staff, "/staff", "職員"},
    {office_tab::settings, "/settings", "設定"},
};

}  // namespace

void append_text(std::string* out, std::string_view text) { append_html_text(out, text); }

std::string page_start(office_tab tab, std::string_view title) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  append_text(&out, title);
  out += " - 勤怠管理</title>\n<link rel=\"stylesheet\" href=\"/office.css\">\n"
         "<script src=\"/office.js\" defer></script></head><body class=\"office\">\n"
         "<header class=\"office-nav\"><span class=\"brand\">勤怠管理</span><nav>";
  for (const tab_link& t : tabs) {
    out += "<a href=\"";
    out += t.path;
    out += t.tab == tab ? "\" class=\"current\" aria-current=\"page\">" : "\">";
    out += t.label;
    out += "</a>";
  }
  out += "</nav></header>\n<main>\n<h1>";
  append_text(&out, title);
  out += "</h1>\n";
  return out;
}

std::string page_end() { return "</main>\n</body></html>\n"; }

std::string token_field(std::string_view token) {
  std::string out = "<input type=\"hidden\" name=\"token\" value=\"";
  append_text(&out, token);
  return out + "\">";
}

const char* office_style() {
  return R"(
body.office { max-width: 1180px; margin: 0 auto; padding: 0 12px 2em; }
.office-nav { display: flex; flex-wrap: wrap; align-items: baseline; gap: .3em 1.2em; padding: .6em 0;
              border-bottom: 2px solid #2f6fc9; margin-bottom: .8em; }
.office-nav .brand { font-weight: bold; font-size: 12pt; }
.office-nav nav { display: flex; flex-wrap: wrap; gap: .2em .4em; }
.office-nav a { padding: .25em .8em; border-radius: 4px; text-decoration: none; color: #2f6fc9; font-size: 11pt; }
.office-nav a.current { background: #2f6fc9; color: #fff; }
main h1 { font-size: 15pt; }
.count { font-size: 20pt; font-weight: bold; }
.message { padding: .4em .8em; border-radius: 4px; background: #e7f4ea; border: 1px solid #3c9a5f; }
.message.error { background: #fdecea; border-color: #d43f3a; }
.in { color: #2f6fc9; } .out { color: #8a5a00; }
form.inline { display: inline; }
/* A flag's forms one under the other, apart enough to tell which button is whose. */
form.correction { margin: .5em 0; }
/* Each person's settings apart from the next one's, their inputs in one column. */
section.person { margin: 0 0 1.2em; padding-bottom: .6em; border-bottom: 1px solid #ddd; }
section.person p { margin: .4em 0; }
section.person label { display: inline-block; min-width: 17em; }
label { margin-right: .6em; }
input[type=text], input[type=datetime-local], input[type=number], select { font-size: 10pt; padding: 2px 4px; }
button { font-size: 10pt; padding: 3px 10px; }
.scroll { overflow-x: auto; }
/* Today's short tables as wide as their text; a row of the payroll table (which scrolls) on one
   line, and names on one line. */
table#present, table#movements { width: auto; min-width: min(100%, 36em); }
table#payroll td, table.totals td:first-child, table.days td:first-child { white-space: nowrap; }
/* A stay that ends after the next work day starts is cut at the chart's end, not drawn over the page. */
.track { overflow: hidden; }
@media (max-width: 700px) {
  body.office { padding: 0 6px; font-size: 11pt; }
  table { font-size: 9pt; }
  /* The settings' inputs as wide as the phone leaves them, not wider. */
  table.settings input[type=text], table.settings select { width: 100%; box-sizing: border-box; }
}
@media print {
  .office-nav, form, .no-print { display: none; }
  /* The report's side room: the hour marks at a chart's ends stand half outside it. */
  body.office { max-width: none; padding: 0 4mm; }
}
)";
}

const char* office_script() {
  return R"(
'use strict';
// Today's page follows the clock: its live part is fetched again every few
// seconds and put in place when it changed.
(function () {
  const live = document.getElementById('live');
  if (!live || !live.dataset.source) return;
  let shown = live.dataset.version || '';
  async function refresh() {
    try {
      const answer = await fetch(live.dataset.source, {credentials: 'same-origin', cache: 'no-store'});
      if (answer.ok) {
        const version = answer.headers.get('X-Portelia-Version') || '';
        if (version !== shown) {
          live.innerHTML = await answer.text();
          shown = version;
          live.dataset.version = version;
        }
      }
    } catch (e) { /* the server may be restarting: try again later */ }
    setTimeout(refresh, 2000);
  }
  setTimeout(refresh, 2000);
})();
// A choice of month moves to that month's page.
(function () {
  for (const select of document.querySelectorAll('select[data-go]')) {
    select.addEventListener('change', () => { select.form.submit(); });
  }
})();
)";
}
