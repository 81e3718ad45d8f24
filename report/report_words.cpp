#include "report/report_words.h"

#include <cstring>

namespace {

// Writes `value` with at least `width` digits at `at` (room for 24 bytes);
// returns the end.
char* put_number(char* at, int64_t value, int width) {
  if (value < 0) {
    *at++ = '-';
    value = -value;
  }
  char digits[24];
  char* d = digits + sizeof digits;
  do {
    *--d = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int pad = width - static_cast<int>(digits + sizeof digits - d); pad > 0; --pad) *at++ = '0';
  while (d < digits + sizeof digits) *at++ = *d++;
  return at;
}

// Writes 0..9 as one digit.
char* put_one(char* at, int64_t value) {
  *at = static_cast<char>('0' + value);
  return at + 1;
}

// Writes 0..99 as two digits.
char* put_two(char* at, int64_t value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

// Writes "<a><separator><b>", `a` with at least `a_width` (1 or 2) digits,
// `b` (0..99) with two. Most times and durations take the short way.
char* put_pair(char* at, int64_t a, int a_width, char separator, int64_t b) {
  if (a >= 10 && a < 100) at = put_two(at, a);
  else if (a >= 0 && a < 10) at = a_width == 2 ? put_two(at, a) : put_one(at, a);
  else at = put_number(at, a, a_width);
  *at++ = separator;
  return b >= 0 && b < 100 ? put_two(at, b) : put_number(at, b, 2);
}

// Appends what `put` writes into a buffer of `words_room` bytes.
template <typename Put>
void append_put(std::string* out, Put put) {
  char text[words_room];
  out->append(text, put(text));
}

std::string lines_words(const work_log& log, const std::vector<line_ref>& lines) {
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

char* put_clock(char* at, int64_t day, int64_t time) {
  if (time < 0) return at;
  const int64_t minutes = (time - day * 86400) / 60;
  return put_pair(at, minutes / 60, 2, ':', minutes % 60);
}

char* put_duration(char* at, int64_t seconds) {
  if (seconds < 0) return at;
  if (seconds < 60) {
    // Most payroll cells of a day are empty: 60時間超, 深夜, 法定休日労働.
    std::memcpy(at, "0:00", 4);
    return at + 4;
  }
  const int64_t minutes = seconds / 60;
  return put_pair(at, minutes / 60, 1, ':', minutes % 60);
}

char* put_hours(char* at, int64_t seconds) {
  if (seconds < 0) return at;
  const int64_t hundredths = (seconds / 60 * 100 + 30) / 60;
  return put_pair(at, hundredths / 100, 1, '.', hundredths % 100);
}

char* put_count(char* at, int64_t value) { return value >= 0 && value < 10 ? put_one(at, value) : put_number(at, value, 1); }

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
  return day.corrections.empty() ? std::string() : lines_words(log, day.corrections);
}
