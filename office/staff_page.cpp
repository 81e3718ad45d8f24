#include <algorithm>
#include <map>
#include <mutex>

#include "formats/text_code.h"
#include "office/office_pages.h"
#include "office/office_routes.h"
#include "office/page_frame.h"
#include "office/settings_file.h"
#include "office/settings_form.h"
#include "office/staff_view.h"
#include "report/civil_time.h"

namespace {

struct person_key_text {
  const char* key;
  const char* label;
};

constexpr person_key_text person_keys[] = {{"scheduled_days", "所定労働日"},
                                           {"scheduled_hours", "所定労働時間"},
                                           {"open_stay", "退室忘れとみなす時間"},
                                           {"break", "休憩"}};

// A refused post of one person's form: the name as posted, what was typed
// and why it was refused.
struct person_refusal {
  std::string name;  // UTF-8
  std::map<std::string, std::string> typed;
  std::vector<std::string> problems;
};

// The people with a form: the roster's names in roster order, then the
// names that have a section but no card (Shift-JIS).
std::vector<std::string> people_of(const staff_view& staff, const month_settings& settings) {
  std::vector<std::string> names;
  const auto add = [&](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (const staff_card& card : staff.cards) add(card.name);
  for (const person_settings& p : settings.people) add(p.name);
  return names;
}

void append_name(std::string* out, const std::string& name_sjis) { append_text(out, utf8_from_sjis(name_sjis)); }

void append_cards(std::string* out, const staff_view& staff, bool many_folders) {
  *out += "<h2>カード</h2>\n<p>名簿は時計が持っています。ここでは見るだけです。</p>\n"
          "<div class=\"scroll\"><table id=\"cards\"><tr><th>氏名</th><th>IDm</th>";
  if (many_folders) *out += "<th>フォルダ</th>";
  *out += "<th>在室</th><th>最後の入退室</th></tr>\n";
  for (const staff_card& card : staff.cards) {
    *out += "<tr><td>";
    append_name(out, card.name);
    *out += "</td><td><code>";
    append_text(out, card.idm);
    *out += "</code></td>";
    if (many_folders) {
      *out += "<td>";
      append_text(out, card.folder);
      *out += "</td>";
    }
    *out += card.present ? "<td class=\"in\">在室</td>" : "<td>不在</td>";
    *out += "<td class=\"num\">";
    if (card.last_at >= 0) {
      *out += stamp_text(card.last_at).substr(0, 16);
      *out += card.last_in ? " 入室" : " 退室";
    } else {
      *out += staff.log_cut ? "最近の記録にありません" : "記録がありません";
    }
    *out += "</td></tr>\n";
  }
  if (staff.cards.empty()) *out += "<tr><td colspan=\"5\">名簿にカードがありません</td></tr>\n";
  *out += "</table></div>\n";
}

// One person's form holding `values` (UTF-8 by key), the office's values as
// the placeholders.
void append_person_form(std::string* out, size_t index, const std::string& name_sjis,
                        const std::map<std::string, std::string>& values,
                        const std::map<std::string, std::string>& office, const std::string& token) {
  const std::string id = "person-" + std::to_string(index);
  *out += "<section class=\"person\" id=\"" + id + "\"><h3>";
  append_name(out, name_sjis);
  *out += "</h3>\n";
  const bool editable = name_round_trips(name_sjis);
  if (editable) {
    *out += "<form method=\"post\" action=\"/staff/person\">" + token_field(token) +
            "<input type=\"hidden\" name=\"name\" value=\"";
    append_name(out, name_sjis);
    *out += "\">\n";
  } else {
    *out += "<p class=\"message error\">この名前には Shift-JIS から読めない文字があるため、ここでは変えられません。"
            "portelia.ini を直接直してください。</p>\n";
  }
  for (const person_key_text& k : person_keys) {
    const std::string field = id + "-" + k.key;
    const auto value = values.find(k.key);
    const auto placeholder = office.find(k.key);
    *out += "<p><label for=\"" + field + "\">" + k.label + " <code>" + k.key + "</code></label>";
    *out += "<input type=\"text\" id=\"" + field + "\" name=\"" + k.key + "\" value=\"";
    if (value != values.end()) append_text(out, value->second);
    *out += "\" placeholder=\"全体: ";
    if (placeholder != office.end()) append_text(out, placeholder->second);
    *out += editable ? "\"></p>\n" : "\" disabled></p>\n";
  }
  if (editable) *out += "<button type=\"submit\">保存</button>\n</form>\n";
  *out += "</section>\n";
}

std::string staff_page(const staff_view& staff, const site_settings& read, const person_refusal* refused,
                       bool saved, const std::string& token, bool many_folders) {
  std::string out = page_start(office_tab::staff, "職員");
  if (saved) out += "<p class=\"message\" id=\"saved\">人ごとの設定を保存しました。</p>\n";
  if (refused != nullptr) {
    out += "<div class=\"message error\" id=\"refused\"><p>「";
    append_text(&out, refused->name);
    out += "」の設定を保存しませんでした:</p>\n<ul>\n";
    for (const std::string& p : refused->problems) {
      out += "<li>";
      append_text(&out, p);
      out += "</li>\n";
    }
    out += "</ul></div>\n";
  }
  append_cards(&out, staff, many_folders);

  out += "<h2>人ごとの設定</h2>\n<p>portelia.ini の [人 名前] です。空の欄は全体の設定 (<a href=\"/settings\">設定</a>)"
         " に従います。</p>\n";
  if (!read.problems.empty())
    out += "<p class=\"message error\" id=\"file-problems\">portelia.ini に使えない行があります。"
           "<a href=\"/settings\">設定</a>のページで保存し直すまで、人ごとの設定は保存できません。</p>\n";
  const std::map<std::string, std::string> office = settings_form_values(read.settings);
  const std::vector<std::string> names = people_of(staff, read.settings);
  for (size_t i = 0; i < names.size(); ++i) {
    std::map<std::string, std::string> values;
    if (refused != nullptr && utf8_from_sjis(names[i]) == refused->name) {
      values = refused->typed;
    } else if (const person_settings* p = person_settings_of(read.settings, names[i])) {
      values = person_form_values(*p);
    }
    append_person_form(&out, i, names[i], values, office, token);
  }
  if (names.empty()) out += "<p>まだだれもいません。</p>\n";
  return out + page_end();
}

// Reads what the page shows; false with the problem page sent.
bool read_page(const office_site& site, staff_view* staff, site_settings* read, httplib::Response& response) {
  std::string error;
  if (!read_staff(site.command.folders, staff, &error) || !read_site_settings(site, read, &error)) {
    send_page(response, problem_page("職員", error), 500);
    return false;
  }
  return true;
}

}  // namespace

void mount_staff_page(httplib::Server& server, office_site& site) {
  server.Get("/staff", [&site](const httplib::Request& request, httplib::Response& response) {
    staff_view staff;
    site_settings read;
    if (!read_page(site, &staff, &read, response)) return;
    send_page(response, staff_page(staff, read, nullptr, request.has_param("saved"), request_token(site, request),
                                   site.command.folders.size() > 1));
  });
  route_change(server, site, "/staff/person", [&site](const httplib::Request& request, httplib::Response& response) {
    // From reading the file to replacing it, no other change comes between.
    std::lock_guard<std::mutex> hold(site.writer);
    staff_view staff;
    site_settings read;
    if (!read_page(site, &staff, &read, response)) return;
    person_refusal refused;
    refused.name = request.get_param_value("name");
    for (const person_key_text& k : person_keys)
      if (request.has_param(k.key)) refused.typed[k.key] = request.get_param_value(k.key);
    month_settings next;
    std::string name;
    std::string error;
    if (!read.problems.empty()) {
      refused.problems.push_back("portelia.ini に使えない行があります。先に設定のページで保存し直してください");
    } else if (read_person_form(request.params, read.settings, &next, &name, &refused.problems)) {
      const std::vector<std::string> known = people_of(staff, read.settings);
      if (std::find(known.begin(), known.end(), name) == known.end())
        refused.problems.push_back("名簿にも portelia.ini にもない名前です");
      else if (!write_site_settings(site, next, &error))
        refused.problems.push_back(error);
    }
    if (!refused.problems.empty()) {
      send_page(response,
                staff_page(staff, read, &refused, false, request_token(site, request), site.command.folders.size() > 1),
                error.empty() ? 400 : 500);
      return;
    }
    response.set_redirect("/staff?saved=1", 303);
  });
}
