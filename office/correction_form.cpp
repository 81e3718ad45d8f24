#include "office/correction_form.h"

#include <charconv>

#include "formats/text_code.h"
#include "report/civil_time.h"

namespace {

// Characters of UTF-8 text, counting each lead byte; false when a byte is a
// control character (C0, DEL, or C1 as U+0080..U+009F) that would break the
// line or hide in it.
bool count_plain_characters(std::string_view text, size_t* count) {
  *count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
    if ((c & 0xC0) != 0x80) ++*count;
  }
  return true;
}

// Blanks only, ASCII or full-width.
bool blank(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i, 3) == "\u3000") {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// Checks a required text field `label` and converts it to Shift-JIS.
bool read_text(std::string_view text, const char* label, size_t limit, std::string* sjis, std::string* error) {
  size_t characters = 0;
  if (blank(text)) {
    *error = std::string("「") + label + "」を入れてください";
  } else if (!count_plain_characters(text, &characters)) {
    *error = std::string("「") + label + "」に改行やタブなどの制御文字は使えません";
  } else if (characters > limit) {
    *error = std::string("「") + label + "」は " + std::to_string(limit) + " 文字までです";
  } else if (!sjis_from_utf8(text, sjis)) {
    *error = std::string("「") + label + "」に Shift-JIS で書けない文字があります (絵文字や一部の記号、旧字など)。"
             "ほかの文字に置き換えてください";
  } else {
    return true;
  }
  return false;
}

// Reads "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (or a blank for the T).
bool read_time(std::string_view text, int64_t* at) {
  if ((text.size() != 16 && text.size() != 19) || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' '))
    return false;
  std::string stamp(text.substr(0, 10));
  stamp[4] = stamp[7] = '/';
  stamp += " ";
  stamp += text.substr(11);
  if (text.size() == 16) stamp += ":00";
  return parse_stamp(stamp, at);
}

bool read_number(std::string_view text, size_t* value) {
  if (text.empty() || text.size() > 9) return false;
  const auto [end, e] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return e == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool read_correction_form(const correction_form& form, bool add, size_t folder_count, correction_request* request,
                          std::string* error) {
  correction_request r;
  if (!form.folder.empty() && (!read_number(form.folder, &r.folder) || r.folder >= folder_count)) {
    *error = "データフォルダの指定が正しくありません。ページを読み込み直してください";
    return false;
  }
  r.fix.add = add;
  if (add) {
    if (form.direction != "in" && form.direction != "out") {
      *error = "入室か退室かを選んでください";
      return false;
    }
    r.fix.in = form.direction == "in";
    if (!read_time(form.time, &r.fix.at)) {
      *error = "「日時」は 2026-04-01 18:00 のように、ある日時を入れてください";
      return false;
    }
    if (!read_text(form.name, "氏名", form_name_limit, &r.fix.name, error)) return false;
    r.name_utf8 = form.name;
  } else {
    std::string_view line = form.line;
    r.fix.voids_correction = !line.empty() && line.front() == 'c';
    if (r.fix.voids_correction) line.remove_prefix(1);
    size_t number = 0;
    if (!read_number(line, &number) || number < 1) {
      *error = "取り消す行の指定が正しくありません。ページを読み込み直してください";
      return false;
    }
    r.fix.void_line = static_cast<int32_t>(number);
  }
  if (!read_text(form.by, "訂正者", form_by_limit, &r.fix.by, error) ||
      !read_text(form.reason, "理由", form_reason_limit, &r.fix.reason, error))
    return false;
  *request = std::move(r);
  return true;
}
