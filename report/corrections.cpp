#include "report/corrections.h"

#include <algorithm>
#include <charconv>

#include "formats/data_files.h"
#include "report/civil_time.h"

namespace {

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t from = 0;
  for (size_t tab; (tab = line.find('\t', from)) != std::string_view::npos; from = tab + 1)
    fields.push_back(line.substr(from, tab - from));
  fields.push_back(line.substr(from));
  return fields;
}

bool parse_number(std::string_view text, int32_t* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value > 0;
}

}  // namespace

bool line_of(std::string_view content, int32_t number, std::string_view* line) {
  if (number < 1) return false;
  size_t at = 0;
  std::string_view text;
  for (int32_t i = 0; i < number; ++i)
    if (!next_line(content, &at, &text)) return false;
  *line = text;
  return true;
}

std::vector<correction> read_corrections(std::string_view content, std::vector<skipped_line>* skipped) {
  std::vector<correction> corrections;
  int32_t number = 0;
  size_t at = 0;
  std::string_view line;
  while (next_line(content, &at, &line)) {
    const line_ref here{origin::corrections, ++number};
    const auto f = split_tabs(line);
    int64_t recorded;
    correction c;
    c.where = here;
    c.text = line;
    bool good = f.size() >= 2 && parse_stamp(f[0], &recorded);
    if (good && f[1] == "add") {
      good = f.size() == 7 && (f[2] == "in" || f[2] == "out") && parse_stamp(f[3], &c.at) && !f[4].empty();
      if (good) {
        c.in = f[2] == "in";
        c.name = f[4];
        c.by = f[5];
        c.reason = f[6];
      }
    } else if (good && f[1] == "void") {
      c.add = false;
      c.voids_correction = !f[2].empty() && f[2][0] == 'c';
      // An undo keeps a line of this file, TABs and all: by and reason are
      // the last two fields.
      good = (c.voids_correction ? f.size() >= 6 : f.size() == 6) &&
             parse_number(f[2].substr(c.voids_correction ? 1 : 0), &c.void_line);
      if (good) {
        const size_t text_start = static_cast<size_t>(f[3].data() - line.data());
        const size_t text_end = static_cast<size_t>(f[f.size() - 3].data() + f[f.size() - 3].size() - line.data());
        c.void_text = line.substr(text_start, text_end - text_start);
        c.by = f[f.size() - 2];
        c.reason = f.back();
      }
    } else {
      good = false;
    }
    if (good) corrections.push_back(std::move(c));
    else if (!line.empty()) skipped->push_back({here, "訂正の行ではありません"});
  }
  return corrections;
}

std::vector<bool> corrections_in_force(const std::vector<correction>& corrections,
                                       std::vector<skipped_line>* unapplied) {
  // An undo names an earlier line only, so going from the last line up, each
  // undo is known to count or not before it is met.
  std::vector<bool> in_force(corrections.size(), true);
  std::vector<skipped_line> refused;
  for (size_t i = corrections.size(); i-- > 0;) {
    const correction& c = corrections[i];
    if (!c.voids_correction || !in_force[i]) continue;
    const auto first = corrections.begin();
    const auto found = std::lower_bound(first, first + static_cast<std::ptrdiff_t>(i), c.void_line,
                                        [](const correction& e, int32_t line) { return e.where.line < line; });
    const std::string number = std::to_string(c.void_line);
    if (found == first + static_cast<std::ptrdiff_t>(i) || found->where.line != c.void_line || found->text != c.void_text) {
      refused.push_back({c.where, "取り消す訂正 " + number + "行が記録と違うため使いません"});
    } else if (!in_force[static_cast<size_t>(found - first)]) {
      refused.push_back({c.where, "訂正 " + number + "行はもう取り消されています"});
    } else {
      in_force[static_cast<size_t>(found - first)] = false;
    }
  }
  unapplied->insert(unapplied->end(), refused.rbegin(), refused.rend());
  return in_force;
}

std::vector<int32_t> voided_line_numbers(const std::vector<correction>& corrections) {
  std::vector<int32_t> lines;
  for (const correction& c : corrections)
    if (!c.add && !c.voids_correction) lines.push_back(c.void_line);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

void apply_corrections(const std::vector<correction>& corrections, const std::map<int32_t, std::string>& voided_lines,
                       work_log* log, std::vector<skipped_line>* unapplied) {
  const std::vector<bool> in_force = corrections_in_force(corrections, unapplied);
  // The log's own movements come first, in line order.
  const auto log_end = std::partition_point(log->movements.begin(), log->movements.end(),
                                            [](const movement& m) { return m.source.file == origin::movement_log; });
  const auto log_movements = log_end - log->movements.begin();
  for (size_t i = 0; i < corrections.size(); ++i) {
    const correction& c = corrections[i];
    if (!in_force[i] || c.voids_correction) continue;
    if (c.add) {
      const int32_t who = person_named(log, c.name);
      log->movements.push_back({c.at, who, c.where, c.in});
      log->corrections.push_back({who, c.at, c.where});
      continue;
    }
    const auto text = voided_lines.find(c.void_line);
    if (text == voided_lines.end() || text->second != c.void_text) {
      unapplied->push_back({c.where, "取り消す行 " + std::to_string(c.void_line) + " が記録と違うため使いません"});
      continue;
    }
    const auto first = log->movements.begin();
    const auto found = std::lower_bound(first, first + log_movements, c.void_line,
                                        [](const movement& m, int32_t line) { return m.source.line < line; });
    if (found == first + log_movements || found->source.line != c.void_line || found->voided) {
      unapplied->push_back({c.where, "取り消す行 " + std::to_string(c.void_line) + " は入退室の行ではありません"});
      continue;
    }
    log->corrections.push_back({found->person, found->at, c.where});
    found->voided = true;
  }
}

std::string correction_line(const correction& c, int64_t recorded_at) {
  std::string line = stamp_text(recorded_at);
  if (c.add) {
    line.append("\tadd\t").append(c.in ? "in" : "out").append("\t").append(stamp_text(c.at));
    line.append("\t").append(c.name);
  } else {
    line.append(c.voids_correction ? "\tvoid\tc" : "\tvoid\t").append(std::to_string(c.void_line));
    line.append("\t").append(c.void_text);
  }
  line.append("\t").append(c.by).append("\t").append(c.reason).append("\r\n");
  return line;
}
