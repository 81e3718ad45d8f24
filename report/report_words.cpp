#include "report/report_words.h"

#include <charconv>

namespace {

void append_number(std::string* out, int64_t value, int width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (int pad = width - static_cast<int>(end - digits); pad > 0; --pad) out->push_back('0');
  out->append(digits, end);
}

std::string lines_words(const std::vector<line_ref>& lines) {
  std::string text;
  origin last = origin::movement_log;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 || lines[i].file != last) {
      if (i > 0) text += " ";
      text += line_text(lines[i]);
      text.erase(text.size() - 3);  // the full words come once per file
      last = lines[i].file;
    } else {
      text += ",";
      text += std::to_string(lines[i].line);
    }
    if (i + 1 == lines.size() || lines[i + 1].file != last) text += "行";
  }
  return text;
}

}  // namespace

void append_clock(std::string* out, int64_t day, int64_t time) {
  if (time < 0) return;
  const int64_t minutes = (time - day * 86400) / 60;
  append_number(out, minutes / 60, 2);
  out->push_back(':');
  append_number(out, minutes % 60, 2);
}

void append_duration(std::string* out, int64_t seconds) {
  if (seconds < 0) return;
  const int64_t minutes = seconds / 60;
  append_number(out, minutes / 60, 1);
  out->push_back(':');
  append_number(out, minutes % 60, 2);
}

void append_hours(std::string* out, int64_t seconds) {
  if (seconds < 0) return;
  const int64_t hundredths = (seconds / 60 * 100 + 30) / 60;
  append_number(out, hundredths / 100, 1);
  out->push_back('.');
  append_number(out, hundredths % 100, 2);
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

std::string flag_words(const work_day& day) {
  std::string text;
  for (const day_flag& f : day.flags) {
    if (!text.empty()) text += "、";
    text += flag_name(f.kind);
    text += "(" + lines_words(f.lines) + ")";
  }
  return text;
}

std::string correction_words(const work_day& day) {
  return day.corrections.empty() ? std::string() : lines_words(day.corrections);
}
