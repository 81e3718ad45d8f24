#include "report/report_words.h"

#include <cstring>
#include <span>

namespace {

// Appends what `put` writes into a buffer of `words_room` bytes.
template <typename Put>
void append_put(std::string* out, Put put) {
  char text[words_room];
  out->append(text, static_cast<size_t>(put(text) - text));
}

std::string lines_words(const work_log& log, std::span<const line_ref> lines) {
  std::string text;
  const auto same_file = [](line_ref a, line_ref b) { return a.file == b.file && a.folder == b.folder; };
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 || !same_file(lines[i], lines[i - 1])) {
      // The file's name comes once for its lines.
      if (i > 0) text += " ";
      text += file_text(log, lines[i]);
      text += " ";
    } else {
      text += ",";
    }
    text += std::to_string(lines[i].line);
    if (i + 1 == lines.size() || !same_file(lines[i + 1], lines[i])) text += "行";
  }
  return text;
}

}  // namespace

void append_clock(std::string* out, int64_t day, int64_t time) {
  append_put(out, [&](char* at) { return put_clock(at, day, time); });
}

void append_duration(std::string* out, int64_t seconds) {
  append_put(out, [&](char* at) { return put_duration(at, seconds); });
}

void append_hours(std::string* out, int64_t seconds) {
  append_put(out, [&](char* at) { return put_hours(at, seconds); });
}

const char* flag_name(flag_kind kind) {
  switch (kind) {
    case flag_kind::forgotten_out: return "退室忘れ";
    case flag_kind::out_without_in: return "入室なしの退室";
    case flag_kind::long_stay: return "長時間の滞在";
    case flag_kind::clock_back: return "時計の逆戻り";
    case flag_kind::shared_name: return "同名のカードが複数";
  }
  return "";
}

std::string flag_words(const work_log& log, const day_flag& flag) {
  return flag_name(flag.kind) + ("(" + lines_words(log, flag.lines) + ")");
}

std::string flag_words(const work_log& log, const work_day& day) {
  std::string text;
  for (const day_flag& f : day.flags) {
    if (!text.empty()) text += "、";
    text += flag_words(log, f);
  }
  return text;
}

std::string correction_words(const work_log& log, const work_day& day) {
  return day.corrections.empty() ? std::string() : lines_words(log, {day.corrections.begin(), day.corrections.size()});
}
