#include "formats/month_settings.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The messages are UTF-8 whatever the compiler's execution character set
// (the clock compiles its texts to Shift-JIS): u8 literals, copied to chars.
std::string utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// The weekdays' characters in Shift-JIS, Sunday first; written as bytes for
// the same reason.
constexpr std::array<std::string_view, 7> weekday_chars = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                                           "\x96\xD8", "\x8B\xE0", "\x93\x79"};
constexpr std::string_view person_word = "\x90\x6C";  // 人
constexpr std::string_view wide_blank = "\x81\x40";   // the full-width space
constexpr int64_t minute = 60, hour = 3600;

bool ascii_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && ascii_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && ascii_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The length of the Shift-JIS character at `at`: two bytes after a lead
// byte (0x81-0x9F, 0xE0-0xFC), else one; a lead byte at the end is one.
size_t sjis_length(std::string_view text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  return lead && at + 1 < text.size() ? 2 : 1;
}

// Splits Shift-JIS text into characters.
std::vector<std::string_view> sjis_chars(std::string_view text) {
  std::vector<std::string_view> chars;
  for (size_t at = 0; at < text.size();) {
    const size_t length = sjis_length(text, at);
    chars.push_back(text.substr(at, length));
    at += length;
  }
  return chars;
}

bool name_blank(std::string_view c) { return (c.size() == 1 && ascii_blank(c[0])) || c == wide_blank; }

// Words apart by blanks or commas.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> list;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (ascii_blank(text[at]) || text[at] == ',')) ++at;
    size_t end = at;
    while (end < text.size() && !ascii_blank(text[end]) && text[end] != ',') ++end;
    if (end > at) list.push_back(text.substr(at, end - at));
    at = end;
  }
  return list;
}

bool number(std::string_view text, size_t max_digits, int* value) {
  if (text.empty() || text.size() > max_digits) return false;
  int v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *value = v;
  return true;
}

// "H:MM" or "HH:MM" into seconds, hours 0..99.
bool clock_time(std::string_view text, int64_t* seconds) {
  const size_t colon = text.find(':');
  int h, m;
  if (colon == std::string_view::npos || text.size() - colon != 3 || !number(text.substr(0, colon), 2, &h) ||
      !number(text.substr(colon + 1), 2, &m) || m > 59)
    return false;
  *seconds = h * hour + m * minute;
  return true;
}

bool clock_time_within(std::string_view text, int64_t most, int64_t* seconds) {
  int64_t value;
  if (!clock_time(text, &value) || value > most) return false;
  *seconds = value;
  return true;
}

int weekday_of_char(std::string_view c) {
  for (int w = 0; w < 7; ++w)
    if (c == weekday_chars[w]) return w;
  return -1;
}

bool weekday_list(std::string_view text, weekday_set* set) {
  weekday_set value = 0;
  for (const std::string_view c : sjis_chars(text)) {
    if (c.size() == 1 && ascii_blank(c[0])) continue;
    const int w = weekday_of_char(c);
    if (w < 0) return false;
    value |= 1u << w;
  }
  *set = value;
  return true;
}

bool one_weekday(std::string_view text, int* weekday) {
  const int w = weekday_of_char(text);
  if (w < 0) return false;
  *weekday = w;
  return true;
}

bool month_day(std::string_view text, int* month, int* day) {
  static const int longest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const size_t slash = text.find('/');
  return slash != std::string_view::npos && number(text.substr(0, slash), 2, month) &&
         number(text.substr(slash + 1), 2, day) && *month >= 1 && *month <= 12 && *day >= 1 &&
         *day <= longest[*month - 1];
}

bool day_spans(std::string_view text, std::vector<day_span>* spans) {
  std::vector<day_span> list;
  for (const std::string_view word : words(text)) {
    day_span span;
    const size_t dash = word.find('-');
    const std::string_view from = word.substr(0, dash);
    const std::string_view to = dash == std::string_view::npos ? from : word.substr(dash + 1);
    if (!month_day(from, &span.from_month, &span.from_day) || !month_day(to, &span.to_month, &span.to_day))
      return false;
    list.push_back(span);
  }
  *spans = std::move(list);
  return true;
}

bool break_value(std::string_view text, break_rule* rule) {
  if (text == "law" || text == "none") {
    *rule = {text == "law" ? break_kind::law : break_kind::none, {}};
    return true;
  }
  break_rule value{break_kind::fixed, {}};
  for (const std::string_view word : words(text)) {
    const size_t equals = word.find('=');
    break_step step;
    if (equals == std::string_view::npos || !clock_time(word.substr(0, equals), &step.over) ||
        !clock_time(word.substr(equals + 1), &step.length))
      return false;
    if (!value.steps.empty() && step.over <= value.steps.back().over) return false;
    value.steps.push_back(step);
  }
  if (value.steps.empty()) return false;
  *rule = std::move(value);
  return true;
}

std::string clock_text(int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / hour),
                static_cast<long long>(seconds % hour / minute));
  return text;
}

// Writes each day of a set or a single weekday; false for a weekday that is
// not one.
bool weekday_text(weekday_set set, std::string* text) {
  if (set > 0x7f) return false;
  for (int i = 1; i <= 7; ++i)  // Monday first, as office calendars are read
    if (set & (1u << (i % 7))) *text += weekday_chars[i % 7];
  return true;
}

std::string break_text(const break_rule& rule) {
  if (rule.kind == break_kind::law) return "law";
  if (rule.kind == break_kind::none) return "none";
  std::string text;
  for (const break_step& step : rule.steps) {
    if (!text.empty()) text += ' ';
    text += clock_text(step.over) + "=" + clock_text(step.length);
  }
  return text;
}

enum class section { none, month, clock, person, unknown };

struct reader {
  month_settings settings;
  std::vector<settings_problem>* problems;
  int line = 0;
  section in = section::none;
  size_t person = 0;
  // Keys already set in each section, to find a key set twice.
  std::vector<std::string> month_keys, clock_keys;
  std::vector<std::vector<std::string>> person_keys;

  void problem(std::string what) { problems->push_back({line, std::move(what)}); }

  void read_section(std::string_view text) {
    const std::vector<std::string_view> chars = sjis_chars(text);
    in = section::unknown;
    if (chars.size() < 2 || chars.back() != "]") {
      problem(utf8(u8"見出しは [month]、[clock]、[人 名前] のどれかです"));
      return;
    }
    const std::string_view inner = text.substr(1, text.size() - 2);
    if (inner == "month" || inner == "clock") {
      in = inner == "month" ? section::month : section::clock;
      return;
    }
    size_t first = 1, last = chars.size() - 1;  // the characters between the brackets
    if (last - first < 2 || chars[first] != person_word || !name_blank(chars[first + 1])) {
      problem(utf8(u8"見出しは [month]、[clock]、[人 名前] のどれかです"));
      return;
    }
    ++first;
    while (first < last && name_blank(chars[first])) ++first;
    while (last > first && name_blank(chars[last - 1])) --last;
    if (first == last) {
      problem(utf8(u8"[人 名前] の名前がありません"));
      return;
    }
    const size_t from = chars[first].data() - text.data();
    const std::string name(
        text.substr(from, chars[last - 1].data() + chars[last - 1].size() - text.data() - from));
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
      problem(utf8(u8"名前に制御文字があります"));
      return;
    }
    in = section::person;
    for (person = 0; person < settings.people.size(); ++person)
      if (settings.people[person].name == name) return;
    settings.people.push_back({name, {}, {}, {}, {}});
    person_keys.emplace_back();
  }

  // Whether `key` is new to its section's list; complains when not.
  bool first_time(std::vector<std::string>* keys, std::string_view key) {
    if (std::find(keys->begin(), keys->end(), key) != keys->end()) {
      problem(std::string(key) + utf8(u8" が二度あります"));
      return false;
    }
    keys->emplace_back(key);
    return true;
  }

  // Sets a [month] key of `s`, or complains.
  void read_month_key(month_settings& s, std::string_view key, std::string_view value) {
    int n;
    int64_t t;
    weekday_set days;
    std::vector<day_span> spans;
    break_rule rule;
    if (key == "closing_day") {
      if (number(value, 2, &n) && n <= 28)
        s.closing_day = n;
      else
        problem(utf8(u8"closing_day は 0 から 28 の数です"));
    } else if (key == "day_starts") {
      if (clock_time_within(value, 23 * hour + 59 * minute, &t))
        s.day_starts = t;
      else
        problem(utf8(u8"day_starts は 0:00 から 23:59 の時刻です"));
    } else if (key == "week_starts") {
      if (!one_weekday(value, &s.week_starts))
        problem(utf8(u8"week_starts は 日月火水木金土 のどれか一つです"));
    } else if (key == "weekly_limit") {
      if (value == "40" || value == "44")
        s.weekly_limit = value == "40" ? 40 : 44;
      else
        problem(utf8(u8"weekly_limit は 40 か 44 です"));
    } else if (key == "legal_day_off") {
      if (!one_weekday(value, &s.legal_day_off))
        problem(utf8(u8"legal_day_off は 日月火水木金土 のどれか一つです"));
    } else if (key == "scheduled_days") {
      if (weekday_list(value, &days))
        s.scheduled_days = days;
      else
        problem(utf8(u8"scheduled_days は 月火水木金 のような曜日の並びです"));
    } else if (key == "scheduled_hours") {
      if (clock_time_within(value, 24 * hour, &t))
        s.scheduled_hours = t;
      else
        problem(utf8(u8"scheduled_hours は 0:00 から 24:00 の時間です"));
    } else if (key == "holidays_off") {
      if (value == "yes" || value == "no")
        s.holidays_off = value == "yes";
      else
        problem(utf8(u8"holidays_off は yes か no です"));
    } else if (key == "days_off") {
      if (day_spans(value, &spans))
        s.days_off = std::move(spans);
      else
        problem(utf8(u8"days_off は 12/29-1/3 8/13 のような日付か期間の並びです"));
    } else if (key == "break") {
      if (break_value(value, &rule))
        s.breaks = std::move(rule);
      else
        problem(utf8(u8"break は law、none か 6:00=0:45 8:00=1:00 のような短い順の決まりです"));
    } else if (key == "round_month") {
      if (value == "none" || value == "30")
        s.round_month = value == "30";
      else
        problem(utf8(u8"round_month は none か 30 です"));
    }
  }

  void read_key(std::string_view key, std::string_view value) {
    static constexpr std::string_view month_names[] = {
        "closing_day",     "day_starts",   "week_starts", "weekly_limit", "legal_day_off", "scheduled_days",
        "scheduled_hours", "holidays_off", "days_off",    "break",        "round_month"};
    static constexpr std::string_view person_names[] = {"scheduled_days", "scheduled_hours", "open_stay",
                                                        "break"};
    const auto known = [&](const auto& names) {
      return std::find(std::begin(names), std::end(names), key) != std::end(names);
    };
    // A key is named in the message only when it is plain ASCII.
    const bool printable = std::all_of(key.begin(), key.end(), [](char c) { return c > 0x20 && c < 0x7f; });
    switch (in) {
      case section::none:
        problem(utf8(u8"見出し ([month] など) より前の行です"));
        return;
      case section::unknown:
        return;  // its heading was reported
      case section::month:
        if (!known(month_names)) {
          problem(printable ? utf8(u8"[month] に ") + std::string(key) + utf8(u8" というキーはありません")
                            : utf8(u8"[month] にないキーです"));
        } else if (first_time(&month_keys, key)) {
          read_month_key(settings, key, value);
        }
        return;
      case section::clock:
        if (key != "open_stay") {
          problem(utf8(u8"[clock] に書けるのは open_stay だけです"));
        } else if (first_time(&clock_keys, key)) {
          read_open_stay(value, &settings.open_stay);
        }
        return;
      case section::person:
        if (!known(person_names)) {
          problem(
              utf8(u8"[人 名前] に書けるのは scheduled_days、scheduled_hours、open_stay、break だけです"));
        } else if (first_time(&person_keys[person], key)) {
          read_person_key(settings.people[person], key, value);
        }
        return;
    }
  }

  void read_open_stay(std::string_view value, int64_t* open_stay) {
    if (!clock_time_within(value, 99 * hour + 59 * minute, open_stay))
      problem(utf8(u8"open_stay は 0:00 から 99:59 の時間です"));
  }

  void read_person_key(person_settings& p, std::string_view key, std::string_view value) {
    // The same forms as [month] and [clock]: read into a scratch record.
    month_settings scratch;
    const size_t before = problems->size();
    if (key == "open_stay")
      read_open_stay(value, &scratch.open_stay);
    else
      read_month_key(scratch, key, value);
    if (problems->size() != before) return;
    if (key == "scheduled_days") p.scheduled_days = scratch.scheduled_days;
    if (key == "scheduled_hours") p.scheduled_hours = scratch.scheduled_hours;
    if (key == "break") p.breaks = scratch.breaks;
    if (key == "open_stay") p.open_stay = scratch.open_stay;
  }
};

}  // namespace

month_settings read_month_settings(std::string_view bytes, std::vector<settings_problem>* problems) {
  reader r;
  r.problems = problems;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    problems->push_back({1, utf8(u8"UTF-8 で保存されています。Shift-JIS で保存してください")});
    bytes.remove_prefix(3);
  }
  while (!bytes.empty()) {
    ++r.line;
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      r.read_section(line);
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      r.problem(utf8(u8"「キー = 値」の形ではありません"));
      continue;
    }
    r.read_key(trim(line.substr(0, equals)), trim(line.substr(equals + 1)));
  }
  return std::move(r.settings);
}

std::string settings_problem_text(std::string_view file_name, const settings_problem& problem) {
  return std::string(file_name) + " " + std::to_string(problem.line) + utf8(u8"行: ") + problem.what;
}

bool write_month_settings(const month_settings& s, std::string* bytes) {
  if (s.week_starts < 0 || s.week_starts > 6 || s.legal_day_off < 0 || s.legal_day_off > 6) return false;
  std::string text = "[month]\r\n";
  const auto line = [&](std::string_view key, std::string_view value) {
    text.append(key).append(value.empty() ? " =" : " = ").append(value).append("\r\n");
  };
  std::string days;
  line("closing_day", std::to_string(s.closing_day));
  line("day_starts", clock_text(s.day_starts));
  line("week_starts", weekday_chars[s.week_starts]);
  line("weekly_limit", std::to_string(s.weekly_limit));
  line("legal_day_off", weekday_chars[s.legal_day_off]);
  if (!weekday_text(s.scheduled_days, &days)) return false;
  line("scheduled_days", days);
  line("scheduled_hours", clock_text(s.scheduled_hours));
  line("holidays_off", s.holidays_off ? "yes" : "no");
  std::string spans;
  for (const day_span& span : s.days_off) {
    if (!spans.empty()) spans += ' ';
    spans += std::to_string(span.from_month) + "/" + std::to_string(span.from_day);
    if (span.to_month != span.from_month || span.to_day != span.from_day)
      spans += "-" + std::to_string(span.to_month) + "/" + std::to_string(span.to_day);
  }
  line("days_off", spans);
  line("break", break_text(s.breaks));
  line("round_month", s.round_month ? "30" : "none");
  text += "\r\n[clock]\r\n";
  line("open_stay", clock_text(s.open_stay));
  for (const person_settings& p : s.people) {
    text += "\r\n[" + std::string(person_word) + " " + p.name + "]\r\n";
    days.clear();
    if (p.scheduled_days && !weekday_text(*p.scheduled_days, &days)) return false;
    if (p.scheduled_days) line("scheduled_days", days);
    if (p.scheduled_hours) line("scheduled_hours", clock_text(*p.scheduled_hours));
    if (p.open_stay) line("open_stay", clock_text(*p.open_stay));
    if (p.breaks) line("break", break_text(*p.breaks));
  }
  // Every value the file cannot say (out of range, not whole minutes, a name
  // the heading would change) reads back as something else or as a problem:
  // reading the text back is the one complete check.
  std::vector<settings_problem> problems;
  if (!(read_month_settings(text, &problems) == s) || !problems.empty()) return false;
  *bytes = std::move(text);
  return true;
}

const person_settings* person_settings_of(const month_settings& settings, std::string_view name) {
  for (const person_settings& p : settings.people)
    if (p.name == name) return &p;
  return nullptr;
}

bool in_days_off(const std::vector<day_span>& spans, int month, int day) {
  const int at = month * 100 + day;
  for (const day_span& span : spans) {
    const int from = span.from_month * 100 + span.from_day, to = span.to_month * 100 + span.to_day;
    if (from <= to ? at >= from && at <= to : at >= from || at <= to) return true;
  }
  return false;
}
