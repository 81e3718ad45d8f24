#include "report/roster_cards.h"

#include <algorithm>
#include <string>

namespace {

bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void add_card(work_log* log, std::string_view name, std::string_view idm, int32_t line) {
  person& p = log->people[static_cast<size_t>(person_named(log, name))];
  if (std::find(p.cards.begin(), p.cards.end(), idm) != p.cards.end()) return;
  p.cards.emplace_back(idm);
  p.card_lines.push_back(line);
}

}  // namespace

void add_roster_cards(std::string_view content, work_log* log, std::vector<skipped_line>* skipped) {
  int32_t number = 0;
  size_t at = 0;
  while (at < content.size()) {
    size_t end = content.find('\n', at);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Fields: IDm, registration time, then the name.
    size_t i = 0;
    std::string_view fields[2];
    bool whole = true;
    for (std::string_view& field : fields) {
      while (i < line.size() && blank(line[i])) ++i;
      const size_t from = i;
      while (i < line.size() && !blank(line[i])) ++i;
      field = line.substr(from, i - from);
      if (field.empty() || i >= line.size()) whole = false;
    }
    std::string_view name = whole ? line.substr(i + 1) : std::string_view();
    while (!name.empty() && blank(name.back())) name.remove_suffix(1);
    if (name.empty()) {
      if (!line.empty()) skipped->push_back({{origin::roster, number}, "カードの行ではありません"});
      continue;
    }
    add_card(log, name, fields[0], number);
    const auto first_word_end = std::find_if(name.begin(), name.end(), blank);
    if (first_word_end != name.end() && first_word_end != name.begin())
      add_card(log, name.substr(0, static_cast<size_t>(first_word_end - name.begin())), fields[0], number);
  }
}
