#include "office/settings_form.h"

#include <algorithm>

#include "formats/text_code.h"

const std::vector<std::string_view> settings_form_keys = {
    "closing_day",     "day_starts",   "week_starts", "weekly_limit", "legal_day_off", "scheduled_days",
    "scheduled_hours", "holidays_off", "days_off",    "break",        "round_month",   "open_stay"};
const std::vector<std::string_view> person_form_keys = {"scheduled_days", "scheduled_hours", "open_stay", "break"};

namespace {

constexpr std::string_view person_heading = "[\x90\x6C ";  // "[人 " in Shift-JIS

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The "key = value" lines of written portelia.ini bytes after the heading
// line `heading` (up to the next heading), values turned into UTF-8.
std::map<std::string, std::string> section_values(std::string_view bytes, std::string_view heading) {
  std::map<std::string, std::string> values;
  bool inside = false;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
      inside = line.substr(0, heading.size()) == heading;
      continue;
    }
    const size_t equals = line.find('=');
    if (inside && equals != std::string_view::npos)
      values[std::string(trim(line.substr(0, equals)))] = utf8_from_sjis(trim(line.substr(equals + 1)));
  }
  return values;
}

bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
  });
}

// The one value of `key` in `form` in Shift-JIS. false with a problem when
// it is given more than once, is not one line or holds a character
// Shift-JIS has not; `*given` says whether it is there at all.
bool form_value(const form_fields& form, std::string_view key, std::string* sjis, bool* given,
                std::vector<std::string>* problems) {
  const auto [first, last] = form.equal_range(std::string(key));
  *given = first != last;
  sjis->clear();
  if (!*given) return true;
  if (std::next(first) != last) {
    problems->push_back(std::string(key) + " が二つ以上あります");
    return false;
  }
  if (has_control(first->second)) {
    problems->push_back(std::string(key) + " は一行で書いてください");
    return false;
  }
  if (!sjis_from_utf8(first->second, sjis)) {
    problems->push_back(std::string(key) + " に Shift-JIS で書けない文字があります");
    return false;
  }
  return true;
}

// Reads the text made from a form; false with the reader's problems.
bool read_text(const std::string& text, month_settings* settings, std::vector<std::string>* problems) {
  std::vector<settings_problem> found;
  *settings = read_month_settings(text, &found);
  for (const settings_problem& p : found) problems->push_back(p.what);
  return found.empty();
}

bool writable(const month_settings& settings, std::vector<std::string>* problems) {
  std::string bytes;
  if (write_month_settings(settings, &bytes)) return true;
  problems->push_back("この設定は portelia.ini に書けません");
  return false;
}

}  // namespace

std::map<std::string, std::string> settings_form_values(const month_settings& settings) {
  month_settings office = settings;
  office.people.clear();
  std::string bytes;
  if (!write_month_settings(office, &bytes)) return {};
  std::map<std::string, std::string> values = section_values(bytes, "[month]");
  values["open_stay"] = section_values(bytes, "[clock]")["open_stay"];
  return values;
}

std::map<std::string, std::string> person_form_values(const person_settings& person) {
  // Written under a stand-in name: the values do not depend on it.
  person_settings stand_in = person;
  stand_in.name = std::string(1, 'x');
  month_settings one;
  one.people.push_back(std::move(stand_in));
  std::string bytes;
  if (!write_month_settings(one, &bytes)) return {};
  return section_values(bytes, std::string(person_heading) + "x]");
}

bool read_settings_form(const form_fields& form, const month_settings& current, month_settings* settings,
                        std::vector<std::string>* problems) {
  const size_t before = problems->size();
  std::string text = "[month]\r\n";
  for (const std::string_view key : settings_form_keys) {
    std::string value;
    bool given = false;
    if (!form_value(form, key, &value, &given, problems)) continue;
    if (!given) {
      problems->push_back(std::string(key) + " がありません");
      continue;
    }
    if (key == "open_stay") text += "[clock]\r\n";
    text.append(key).append(" = ").append(value).append("\r\n");
  }
  if (problems->size() != before || !read_text(text, settings, problems)) return false;
  settings->people = current.people;
  return writable(*settings, problems);
}

bool read_person_form(const form_fields& form, const month_settings& current, month_settings* settings,
                      std::string* name_sjis, std::vector<std::string>* problems) {
  const size_t before = problems->size();
  name_sjis->clear();
  const auto [first, last] = form.equal_range("name");
  if (first == last || first->second.empty()) {
    problems->push_back("名前がありません");
    return false;
  }
  if (std::next(first) != last) {
    problems->push_back("名前が二つ以上あります");
    return false;
  }
  const std::string& name = first->second;
  if (has_control(name)) {
    problems->push_back("名前に改行などの制御文字があります");
    return false;
  }
  std::string sjis;
  if (!sjis_from_utf8(name, &sjis) || utf8_from_sjis(sjis) != name) {
    problems->push_back("名前「" + name + "」には Shift-JIS で書けない文字があります");
    return false;
  }
  *name_sjis = sjis;

  std::string text = std::string(person_heading) + sjis + "]\r\n";
  bool any = false;
  for (const std::string_view key : person_form_keys) {
    std::string value;
    bool given = false;
    if (!form_value(form, key, &value, &given, problems)) continue;
    if (trim(value).empty()) continue;
    text.append(key).append(" = ").append(value).append("\r\n");
    any = true;
  }
  month_settings read;
  if (problems->size() != before || !read_text(text, &read, problems)) return false;
  // A name the heading does not give back as it is (blanks at its ends)
  // cannot have a section.
  if (read.people.size() != 1 || read.people.front().name != sjis) {
    problems->push_back("名前「" + name + "」は portelia.ini の見出しに書けません");
    return false;
  }
  *settings = current;
  std::vector<person_settings>& people = settings->people;
  const auto found =
      std::find_if(people.begin(), people.end(), [&](const person_settings& p) { return p.name == sjis; });
  if (!any) {
    if (found != people.end()) people.erase(found);
  } else if (found != people.end()) {
    *found = read.people.front();
  } else {
    people.push_back(read.people.front());
  }
  return writable(*settings, problems);
}

bool name_round_trips(std::string_view name_sjis) {
  std::string back;
  return sjis_from_utf8(utf8_from_sjis(name_sjis), &back) && back == name_sjis;
}
