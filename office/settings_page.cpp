#include <map>
#include <mutex>

#include "office/office_pages.h"
#include "office/office_routes.h"
#include "office/page_frame.h"
#include "office/settings_file.h"
#include "office/settings_form.h"

namespace {

struct choice {
  const char* value;
  const char* label;
};

// How the form names and explains each key. A key with choices is a
// select; the others are typed in the file's own words.
struct field_text {
  const char* key;
  const char* label;
  const char* hint;
  std::vector<choice> choices;
};

const std::vector<choice> weekdays = {{"日", "日曜"}, {"月", "月曜"}, {"火", "火曜"}, {"水", "水曜"},
                                      {"木", "木曜"}, {"金", "金曜"}, {"土", "土曜"}};

const std::vector<field_text>& field_texts() {
  static const std::vector<field_text> texts = {
      {"closing_day", "締め日", "0 は月末、1 から 28 はその日に締めます", {}},
      {"day_starts", "一日の始まり", "この時刻から翌日のこの時刻までを一日とします (0:00 から 23:59)", {}},
      {"week_starts", "週の始まり", "週の法定労働時間を数える週の最初の曜日", weekdays},
      {"weekly_limit", "週の法定労働時間", "44 は法が認める特例の事業場だけです",
       {{"40", "40 時間"}, {"44", "44 時間"}}},
      {"legal_day_off", "法定休日", "この曜日の労働は法定休日労働です", weekdays},
      {"scheduled_days", "所定労働日", "月火水木金 のような曜日の並び", {}},
      {"scheduled_hours", "所定労働時間", "所定労働日の一日の時間 (0:00 から 24:00)", {}},
      {"holidays_off", "祝日", "", {{"yes", "休み (所定休日)"}, {"no", "所定労働日の曜日なら出勤日"}}},
      {"days_off", "休業日", "12/29-1/3 8/13-8/15 のような日付か期間の並び (空なら無し)", {}},
      {"break", "休憩", "law: 法定の最小 (6 時間超で 45 分、8 時間超で 60 分)、none: 差し引かない、"
                        "または 6:00=0:45 8:00=1:00 のような決まり", {}},
      {"round_month", "月の合計の丸め", "",
       {{"none", "丸めない"}, {"30", "30 分未満を切り捨て、30 分以上を切り上げ"}}},
      {"open_stay", "退室忘れとみなす時間",
       "入室からこれより長く経ったタッチは新しい入室です (0:00 で切り替えのみ)。時計は起動するときに読みます", {}},
  };
  return texts;
}

// The input of one key holding `value` (UTF-8).
void append_input(std::string* out, const field_text& field, const std::string& value) {
  const std::string id = std::string("f-") + field.key;
  if (field.choices.empty()) {
    *out += "<input type=\"text\" size=\"32\" id=\"" + id + "\" name=\"" + field.key + "\" value=\"";
    append_text(out, value);
    *out += "\">";
    return;
  }
  *out += "<select id=\"" + id + "\" name=\"" + field.key + "\">";
  bool known = false;
  for (const choice& c : field.choices) known = known || value == c.value;
  // A value that is none of the choices (typed into the file) is shown as
  // it is, so that saving without a choice keeps it and is refused.
  if (!known) {
    *out += "<option selected value=\"";
    append_text(out, value);
    *out += "\">";
    append_text(out, value);
    *out += "</option>";
  }
  for (const choice& c : field.choices) {
    *out += "<option value=\"";
    *out += c.value;
    *out += value == c.value ? "\" selected>" : "\">";
    *out += c.label;
    *out += "</option>";
  }
  *out += "</select>";
}

void append_list(std::string* out, const std::vector<std::string>& lines) {
  *out += "<ul>\n";
  for (const std::string& line : lines) {
    *out += "<li>";
    append_text(out, line);
    *out += "</li>\n";
  }
  *out += "</ul>\n";
}

// The page: the file's state, the refusal of a post (`refused`) or the note
// of a save, and the form holding `values`.
std::string settings_page(const office_site& site, const site_settings& read,
                          const std::map<std::string, std::string>& values, const std::vector<std::string>& refused,
                          bool saved, const std::string& token) {
  std::string out = page_start(office_tab::settings, "設定");
  if (saved) out += "<p class=\"message\" id=\"saved\">設定を保存しました。月次の数字はこの設定で計算されます。</p>\n";
  if (!refused.empty()) {
    out += "<div class=\"message error\" id=\"refused\"><p>保存しませんでした。次を直してください:</p>\n";
    append_list(&out, refused);
    out += "</div>\n";
  }
  out += "<p>設定ファイル: <code>";
  append_text(&out, settings_path(site));
  out += "</code>";
  if (!read.exists) out += " (まだありません。既定の値を表示しています。保存すると作られます)";
  out += "</p>\n";
  if (!read.problems.empty()) {
    out += "<div class=\"message error\" id=\"file-problems\"><p>使えない行があります。その行の代わりに既定の値を"
           "表示しています。保存するとこの内容で書き直されます:</p>\n";
    append_list(&out, read.problems);
    out += "</div>\n";
  }
  // The file's version as shown: a save over a file changed since is refused.
  out += "<form method=\"post\" action=\"/settings\">" + token_field(token) +
         "<input type=\"hidden\" name=\"version\" value=\"";
  append_text(&out, read.version);
  out += "\">\n<div class=\"scroll\"><table class=\"settings\">\n";
  for (const field_text& field : field_texts()) {
    const auto found = values.find(field.key);
    out += "<tr><th><label for=\"f-";
    out += field.key;
    out += "\">";
    out += field.label;
    out += "</label><br><code>";
    out += field.key;
    out += "</code></th><td>";
    append_input(&out, field, found == values.end() ? std::string() : found->second);
    // The hint under the input keeps the table two columns wide, for phones.
    if (*field.hint != '\0') {
      out += "<br><small>";
      out += field.hint;
      out += "</small>";
    }
    out += "</td></tr>\n";
  }
  out += "</table></div>\n<p>保存すると portelia.ini はこの内容で書き直されます (コメントの行は残りません)。</p>\n"
         "<p><button type=\"submit\">保存</button></p>\n</form>\n"
         "<p>人ごとの設定 ([人 名前]) は<a href=\"/staff\">職員</a>のページで変えられます。</p>\n";
  return out + page_end();
}

// The values a refused post shows again: what was typed.
std::map<std::string, std::string> typed_values(const form_fields& form) {
  std::map<std::string, std::string> values;
  for (const std::string_view key : settings_form_keys) {
    const auto found = form.find(std::string(key));
    if (found != form.end()) values[std::string(key)] = found->second;
  }
  return values;
}

}  // namespace

void mount_settings_page(httplib::Server& server, office_site& site) {
  server.Get("/settings", [&site](const httplib::Request& request, httplib::Response& response) {
    site_settings read;
    std::string error;
    if (!read_site_settings(site, &read, &error)) {
      send_page(response, problem_page("設定", error), 500);
      return;
    }
    send_page(response, settings_page(site, read, settings_form_values(read.settings), {},
                                      request.has_param("saved"), request_token(site, request)));
  });
  route_change(server, site, "/settings", [&site](const httplib::Request& request, httplib::Response& response) {
    // From reading the file to replacing it, no other change comes between.
    std::lock_guard<std::mutex> hold(site.writer);
    site_settings read;
    std::string error;
    if (!read_site_settings(site, &read, &error)) {
      send_page(response, problem_page("設定", error), 500);
      return;
    }
    month_settings next;
    std::vector<std::string> problems;
    if (request.get_param_value("version") != read.version) {
      // Shown again with the file's new version: saving once more replaces
      // the other change knowingly.
      problems.push_back(
          "portelia.ini はこのページを開いた後でほかの画面から変わりました。入力した内容で上書きするなら、"
          "もう一度保存してください");
      send_page(response,
                settings_page(site, read, typed_values(request.params), problems, false, request_token(site, request)),
                409);
      return;
    }
    if (!read_settings_form(request.params, read.settings, &next, &problems)) {
      send_page(response,
                settings_page(site, read, typed_values(request.params), problems, false, request_token(site, request)),
                400);
      return;
    }
    if (!write_site_settings(site, next, &error)) {
      send_page(response,
                settings_page(site, read, typed_values(request.params), {error}, false, request_token(site, request)),
                500);
      return;
    }
    response.set_redirect("/settings?saved=1", 303);
  });
}
