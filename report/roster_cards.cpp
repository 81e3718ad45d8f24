#include "report/roster_cards.h"

#include <algorithm>
#include <string>

#include "formats/data_files.h"
#include "formats/roster_line.h"

namespace {

void add_card(work_log* log, std::string_view name, std::string_view idm, int32_t line) {
  person& p = log->people[static_cast<size_t>(person_named(log, name))];
  if (std::find(p.cards.begin(), p.cards.end(), idm) != p.cards.end()) return;
  p.cards.emplace_back(idm);
  p.card_lines.push_back({origin::roster, line});
}

}  // namespace

void add_roster_cards(std::string_view content, work_log* log, std::vector<skipped_line>* skipped) {
  int32_t number = 0;
  size_t at = 0;
  std::string_view line;
  while (next_line(content, &at, &line)) {
    ++number;
    roster_fields fields;
    if (!split_roster_line(line, &fields)) {
      if (!line.empty()) skipped->push_back({{origin::roster, number}, "カードの行ではありません"});
      continue;
    }
    add_card(log, fields.name_written, fields.idm, number);
    // The first word is what the clock logs, when the name as typed begins
    // with it and goes on after it.
    if (fields.name.data() == fields.name_written.data() && fields.name.size() < fields.name_written.size())
      add_card(log, fields.name, fields.idm, number);
  }
}
