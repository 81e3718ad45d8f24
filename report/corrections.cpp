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
      good = f.size() == 6 && parse_number(f[2], &c.void_line);
      if (good) {
        c.void_text = f[3];
        c.by = f[4];
        c.reason = f[5];
      }
    } else {
      good = false;
    }
    if (good) corrections.push_back(std::move(c));
    else if (!line.empty()) skipped->push_back({here, "訂正の行ではありません"});
  }
  return corrections;
}

void apply_corrections(const std::vector<correction>& corrections, std::string_view movement_log,
                       work_log* log, std::vector<skipped_line>* unapplied) {
  // The log's own movements come first, in line order.
  const auto log_end = std::partition_point(log->movements.begin(), log->movements.end(),
                                            [](const movement& m) { return m.source.file == origin::movement_log; });
  const auto log_movements = log_end - log->movements.begin();
  for (const correction& c : corrections) {
    if (c.add) {
      const int32_t who = person_named(log, c.name);
      log->movements.push_back({c.at, who, c.where, c.in});
      log->corrections.push_back({who, c.at, c.where});
      continue;
    }
    std::string_view text;
    if (!line_of(movement_log, c.void_line, &text) || text != c.void_text) {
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
    line.append("\tvoid\t").append(std::to_string(c.void_line)).append("\t").append(c.void_text);
  }
  line.append("\t").append(c.by).append("\t").append(c.reason).append("\r\n");
  return line;
}
