// 訂正: the open flags of a period, each with the forms that mend it, and the
// corrections made with what each changed. A change is one whole line
// appended to corrections.txt, the same as portelia-report correct writes,
// and is undone by another such line, never by editing the file.
#include <algorithm>
#include <mutex>
#include <utility>

#include "formats/data_files.h"
#include "formats/text_code.h"
#include "office/correction_effect.h"
#include "office/correction_form.h"
#include "office/office_pages.h"
#include "office/office_period.h"
#include "office/office_routes.h"
#include "office/page_frame.h"
#include "report/civil_time.h"
#include "report/report_words.h"
#include "report/stays.h"

namespace {

// The corrections.txt lines of one folder as read, and which still count.
struct folder_corrections {
  std::vector<correction> lines;
  std::vector<bool> in_force;
};

// Reads every folder's corrections.txt; false with a message when one that is
// there cannot be read.
bool read_all_corrections(const std::vector<std::string>& folders, std::vector<folder_corrections>* all,
                          std::string* error) {
  for (const std::string& folder : folders) {
    const std::string path = data_file_path(folder, corrections_file_name);
    std::string content;
    const read_status read = read_data_file(path.c_str(), &content);
    if (read == read_status::failed) {
      *error = path + " を読めません";
      return false;
    }
    folder_corrections one;
    std::vector<skipped_line> ignored;
    one.lines = read_corrections(content, &ignored);
    one.in_force = corrections_in_force(one.lines, &ignored);
    all->push_back(std::move(one));
  }
  return true;
}

// The movement-log line `where` as the close read it, voided or not; null
// when it is not a movement.
const movement* logged_movement(const work_log& log, int32_t folder, int32_t line) {
  const auto end = std::partition_point(log.movements.begin(), log.movements.end(),
                                        [](const movement& m) { return m.source.file == origin::movement_log; });
  const auto found = std::lower_bound(log.movements.begin(), end, std::pair{folder, line},
                                      [](const movement& m, std::pair<int32_t, int32_t> at) {
                                        return m.source.folder != at.first ? m.source.folder < at.first
                                                                           : m.source.line < at.second;
                                      });
  return found != end && found->source.folder == folder && found->source.line == line ? &*found : nullptr;
}

std::string clock_words(int64_t at) {
  std::string text = date_text(at / seconds_per_day) + " ";
  append_clock(&text, at / seconds_per_day, at);
  return text;
}

// "2026-04-01T18:00" for a datetime-local field.
std::string field_time(int64_t at) {
  std::string stamp = stamp_text(at);
  stamp[4] = stamp[7] = '-';
  stamp[10] = 'T';
  return stamp.substr(0, 16);
}

std::string worked_words(int64_t worked) {
  if (worked == -2) return "勤務なし";
  if (worked < 0) return "数えられない";
  std::string text;
  append_duration(&text, worked);
  return text;
}

// The time a correction is about: the added movement's, the voided line's,
// or for an undo the undone correction's. -1 when unknown.
int64_t correction_time(const folder_corrections& folder, size_t index) {
  const correction& c = folder.lines[index];
  if (c.add) return c.at;
  if (!c.voids_correction) {
    int64_t at = -1;
    return c.void_text.size() >= 19 && parse_stamp(std::string_view(c.void_text).substr(0, 19), &at) ? at : -1;
  }
  for (size_t i = 0; i < index; ++i)
    if (folder.lines[i].where.line == c.void_line) return correction_time(folder, i);
  return -1;
}

struct page_form_context {
  std::string token;
  std::string month;
};

void append_hidden(std::string* out, const char* name, std::string_view value) {
  *out += "<input type=\"hidden\" name=\"";
  *out += name;
  *out += "\" value=\"";
  append_text(out, value);
  *out += "\">";
}

void append_who_why(std::string* out) {
  *out += "<label>訂正者 <input type=\"text\" name=\"by\" required maxlength=\"" + std::to_string(form_by_limit) +
          "\" size=\"10\"></label><label>理由 <input type=\"text\" name=\"reason\" required maxlength=\"" +
          std::to_string(form_reason_limit) + "\" size=\"24\"></label>";
}

void append_form_start(std::string* out, const char* action, const page_form_context& context, int32_t folder) {
  *out += "<form method=\"post\" action=\"";
  *out += action;
  *out += "\" class=\"correction\">";
  *out += token_field(context.token);
  append_hidden(out, "m", context.month);
  append_hidden(out, "folder", std::to_string(folder));
}

void append_flags(std::string* out, const month_close& close, const page_form_context& context) {
  const work_log& log = close.input.log;
  *out += "<h2>注意のある日</h2>\n";
  size_t shown = 0;
  for (const work_day& d : close.list.days) {
    for (const day_flag& f : d.flags) {
      ++shown;
      const person& who = log.people[static_cast<size_t>(d.person)];
      *out += "<section class=\"flag\" style=\"margin:.4em 0 1.4em\"><h3>";
      append_text(out, date_text(d.day) + " " + who.name_utf8 + ": " + flag_words(log, f));
      *out += "</h3>\n<ul>";
      int32_t folder = 0;
      bool folder_known = false;
      std::vector<const movement*> lines;
      for (const line_ref& l : f.lines) {
        if (l.file != origin::movement_log) continue;
        const movement* m = logged_movement(log, l.folder, l.line);
        if (m == nullptr) continue;
        lines.push_back(m);
        if (!folder_known) folder = l.folder;
        folder_known = true;
        *out += "<li>";
        append_text(out, line_text(log, l) + ": " + clock_words(m->at) + (m->in ? " 入室" : " 退室"));
        *out += "</li>";
      }
      *out += "</ul>\n";
      // The movement that most likely is missing: the out of a forgotten
      // stay, the in of an out without one.
      const bool in = f.kind == flag_kind::out_without_in;
      append_form_start(out, "/corrections/add", context, folder);
      append_hidden(out, "name", who.name_utf8);
      *out += std::string("<label>足す <select name=\"direction\"><option value=\"in\"") + (in ? " selected" : "") +
              ">入室</option><option value=\"out\"" + (in ? "" : " selected") + ">退室</option></select></label>";
      *out += "<label>日時 <input type=\"datetime-local\" name=\"time\" required";
      if (!lines.empty()) *out += " value=\"" + field_time(lines.front()->at) + "\"";
      *out += "></label>";
      append_who_why(out);
      *out += "<button type=\"submit\">記録を足す</button></form>\n";
      for (const movement* m : lines) {
        append_form_start(out, "/corrections/void", context, m->source.folder);
        append_hidden(out, "line", std::to_string(m->source.line));
        *out += "<span>";
        append_text(out, line_text(log, m->source) + " (" + clock_words(m->at) + (m->in ? " 入室" : " 退室") +
                             ") を取り消す: ");
        *out += "</span>";
        append_who_why(out);
        *out += "<button type=\"submit\">取り消す</button></form>\n";
      }
      *out += "</section>\n";
    }
  }
  if (shown == 0) *out += "<p>この期間に注意のある日はありません。</p>\n";
}

void append_corrections(std::string* out, const month_close& close, const std::vector<folder_corrections>& all,
                        const page_form_context& context) {
  const work_log& log = close.input.log;
  const page_period period = close_period(close);
  *out += "<h2>訂正の記録</h2>\n<div class=\"scroll\"><table id=\"corrections\"><tr><th>行</th><th>記録日時</th>"
          "<th>訂正</th><th>訂正者</th><th>理由</th><th>変わったもの</th><th></th></tr>\n";
  size_t shown = 0;
  for (size_t k = 0; k < all.size(); ++k) {
    const folder_corrections& folder = all[k];
    for (size_t i = 0; i < folder.lines.size(); ++i) {
      const correction& c = folder.lines[i];
      const int64_t at = correction_time(folder, i);
      const int64_t day = at < 0 ? -1 : work_day_of(at, close.settings.day_starts);
      if (at >= 0 && (day < period.first_day || day > period.last_day)) continue;
      ++shown;
      line_ref where = c.where;
      where.folder = static_cast<int32_t>(k);
      *out += folder.in_force[i] ? "<tr>" : "<tr class=\"undone\" style=\"color:#888\">";
      *out += "<td>";
      append_text(out, line_text(log, where));
      *out += "</td><td class=\"num\">";
      append_text(out, utf8_from_sjis(std::string_view(c.text).substr(0, 19)));
      *out += "</td><td>";
      if (c.add) {
        append_text(out, std::string(c.in ? "入室" : "退室") + "を足す: " + clock_words(c.at) + " " + utf8_from_sjis(c.name));
      } else {
        append_text(out, std::string(c.voids_correction ? "訂正 " : "in_out.txt ") + std::to_string(c.void_line) +
                             "行を取り消す: " + utf8_from_sjis(c.void_text));
      }
      *out += "</td><td>";
      append_text(out, utf8_from_sjis(c.by));
      *out += "</td><td>";
      append_text(out, utf8_from_sjis(c.reason));
      *out += "</td><td>";
      // What it changed, or why it changes nothing.
      std::string why_not;
      for (const skipped_line& s : close.input.skipped)
        if (s.where.file == origin::corrections && s.where.line == c.where.line && s.where.folder == where.folder)
          why_not = s.why;
      if (!folder.in_force[i]) {
        *out += "取り消されています";
      } else if (!why_not.empty()) {
        append_text(out, why_not);
      } else if (!c.voids_correction) {
        const auto changes = correction_effect(close, c, static_cast<int32_t>(k));
        if (changes.empty()) *out += "数字は変わりません";
        for (const day_change& d : changes) {
          *out += "<div>";
          append_text(out, date_text(d.day) + " 勤務時間 " + worked_words(d.worked_before) + " → " +
                               worked_words(d.worked_after) + "、注意 " +
                               (d.flags_before.empty() ? "なし" : d.flags_before) + " → " +
                               (d.flags_after.empty() ? "なし" : d.flags_after));
          *out += "</div>";
        }
      }
      *out += "</td><td>";
      if (folder.in_force[i] && why_not.empty()) {
        *out += "<details><summary>元に戻す</summary>";
        append_form_start(out, "/corrections/void", context, static_cast<int32_t>(k));
        append_hidden(out, "line", "c" + std::to_string(c.where.line));
        append_who_why(out);
        *out += "<button type=\"submit\">この訂正を取り消す</button></form></details>";
      }
      *out += "</td></tr>\n";
    }
  }
  if (shown == 0) *out += "<tr><td colspan=\"7\">この期間の訂正はありません</td></tr>\n";
  *out += "</table></div>\n";
}

const char* done_words(const std::string& done) {
  if (done == "add") return "記録を足しました。";
  if (done == "void") return "行を取り消しました。";
  if (done == "undo") return "訂正を取り消しました。";
  return nullptr;
}

std::string corrections_page(const month_close& close, const std::vector<folder_corrections>& all,
                             const page_form_context& context, const std::string& done) {
  const page_period period = close_period(close);
  std::string out = page_start(office_tab::corrections, "訂正 " + period.title);
  if (const char* words = done_words(done)) out += std::string("<p class=\"message\">") + words + "</p>\n";
  out += "<form class=\"no-print\" method=\"get\" action=\"/corrections\"><label>月 <input type=\"month\" name=\"m\" "
         "value=\"";
  append_text(&out, context.month);
  out += "\" required></label><button type=\"submit\">表示</button></form>\n";
  out += "<p>訂正は corrections.txt に一行ずつ書き足します (in_out.txt は変えません)。訂正者と理由は必須です。</p>\n";
  append_flags(&out, close, context);
  append_corrections(&out, close, all, context);
  return out + page_end();
}

// The page of a refused change: what to mend, and the way back.
void refuse(httplib::Response& response, const std::string& month, const std::string& message, int status) {
  std::string out = page_start(office_tab::corrections, "訂正できません");
  out += "<p class=\"message error\">";
  append_text(&out, message);
  out += "</p>\n<p>何も書き込んでいません。<a href=\"/corrections";
  if (!month.empty()) out += "?m=" + month;
  out += "\">訂正のページに戻る</a></p>\n";
  send_page(response, out + page_end(), status);
}

// The month of a request, given or the one holding today; false when a given
// one is not a month.
bool month_of(const office_site& site, const httplib::Request& request, int* year, int* month) {
  if (request.has_param("m")) return parse_month_text(request.get_param_value("m"), year, month);
  month_holding_now(site, year, month);
  return true;
}

bool close_for(const office_site& site, int year, int month, month_close* close, std::string* error) {
  std::vector<std::string> problems;
  if (close_month(month_command(site, year, month), civil_now(), close, &problems) == close_status::done) return true;
  for (const std::string& p : problems) *error += p + "\n";
  return false;
}

// Checks and records the correction a form posts; answers with the way back
// to the page (303, so a reload does not post again) or a refusal.
void post_correction(office_site& site, const httplib::Request& request, httplib::Response& response, bool add) {
  int year = 0, month = 0;
  if (!request.has_param("m") || !parse_month_text(request.get_param_value("m"), &year, &month)) {
    refuse(response, "", "月の指定が正しくありません。ページを読み込み直してください", 400);
    return;
  }
  const std::string month_words = month_text(year, month);
  correction_form form{request.get_param_value("folder"), request.get_param_value("direction"),
                       request.get_param_value("time"),   request.get_param_value("name"),
                       request.get_param_value("line"),   request.get_param_value("by"),
                       request.get_param_value("reason")};
  correction_request asked;
  std::string error;
  if (!read_correction_form(form, add, site.command.folders.size(), &asked, &error)) {
    refuse(response, month_words, error, 400);
    return;
  }
  // One writer at a time; what is checked is read under the same lock.
  std::lock_guard<std::mutex> writing(site.writer);
  month_close close;
  if (!close_for(site, year, month, &close, &error)) {
    refuse(response, month_words, error, 500);
    return;
  }
  const work_log& log = close.input.log;
  const int32_t folder = static_cast<int32_t>(asked.folder);
  if (add && log.person_index.find(asked.fix.name) == log.person_index.end()) {
    refuse(response, month_words, "「" + asked.name_utf8 + "」という名前は名簿にも記録にもありません", 400);
    return;
  }
  if (!add && !asked.fix.voids_correction) {
    const movement* m = logged_movement(log, folder, asked.fix.void_line);
    if (m != nullptr && m->voided) {
      refuse(response, month_words, "その行はもう取り消されています", 400);
      return;
    }
  }
  if (asked.fix.voids_correction) {
    std::vector<folder_corrections> all;
    if (!read_all_corrections({site.command.folders[asked.folder]}, &all, &error)) {
      refuse(response, month_words, error, 500);
      return;
    }
    const auto& lines = all.front().lines;
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&](const correction& c) { return c.where.line == asked.fix.void_line; });
    if (found != lines.end() && !all.front().in_force[static_cast<size_t>(found - lines.begin())]) {
      refuse(response, month_words, "その訂正はもう取り消されています", 400);
      return;
    }
  }
  std::string line;
  const record_status recorded = record_correction(site.command.folders[asked.folder], asked.fix, civil_now(), &line, &error);
  if (recorded != record_status::done) {
    refuse(response, month_words, error, recorded == record_status::not_a_line ? 400 : 500);
    return;
  }
  const char* done = add ? "add" : asked.fix.voids_correction ? "undo" : "void";
  response.set_redirect("/corrections?m=" + month_words + "&done=" + done, 303);
}

}  // namespace

void mount_correction_pages(httplib::Server& server, office_site& site) {
  server.Get("/corrections", [&site](const httplib::Request& request, httplib::Response& response) {
    int year = 0, month = 0;
    if (!month_of(site, request, &year, &month)) {
      send_page(response, problem_page("訂正", "月は 2026-04 のように指定してください"), 400);
      return;
    }
    month_close close;
    std::string error;
    std::vector<folder_corrections> all;
    if (!close_for(site, year, month, &close, &error) || !read_all_corrections(site.command.folders, &all, &error)) {
      send_page(response, problem_page("訂正", error), 500);
      return;
    }
    const page_form_context context{request_token(site, request), month_text(year, month)};
    send_page(response, corrections_page(close, all, context, request.get_param_value("done")));
  });
  route_change(server, site, "/corrections/add", [&site](const httplib::Request& request, httplib::Response& response) {
    post_correction(site, request, response, true);
  });
  route_change(server, site, "/corrections/void", [&site](const httplib::Request& request, httplib::Response& response) {
    post_correction(site, request, response, false);
  });
}
