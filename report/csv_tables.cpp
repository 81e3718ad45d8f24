#include "report/csv_tables.h"

#include <charconv>
#include <climits>
#include <cstring>

#include "formats/text_code.h"
#include "report/civil_time.h"
#include "report/report_words.h"

namespace {

const char day_header[] =
    "日付,氏名,最初の入室,最後の退室,滞在回数,勤務時間,勤務時間(時間),注意,訂正,"
    "労働時間,所定内,法定内残業,法定外残業,60時間超,深夜,法定休日労働,休憩控除\r\n";
const char payroll_header[] = "氏名,出勤日数,労働時間,所定内,法定内残業,法定外残業,60時間超,深夜,法定休日労働,休憩控除,注意\r\n";
const char month_header[] = "氏名,出勤日数,勤務時間合計,勤務時間合計(時間),注意の件数\r\n";

// Texts in the table's encoding.
std::string encoded(const std::string& utf8_text, bool utf8) {
  if (utf8) return utf8_text;
  std::string sjis;
  if (!sjis_from_utf8(utf8_text, &sjis)) return "?";
  return sjis;
}

void append_field(std::string* out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out->append(text);
    return;
  }
  out->push_back('"');
  for (const char c : text) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

// The name fields of the table, made once per person.
class name_fields {
 public:
  name_fields(const work_log& log, bool utf8) : log_(log), utf8_(utf8), fields_(log.people.size()) {}

  const std::string& of(int32_t who) {
    std::string& field = fields_[static_cast<size_t>(who)];
    if (field.empty()) {
      const person& p = log_.people[static_cast<size_t>(who)];
      const std::string& name = utf8_ ? p.name_utf8 : p.name;
      const bool formula = !name.empty() && (name[0] == '=' || name[0] == '+' || name[0] == '-' || name[0] == '@');
      append_field(&field, formula ? "'" + name : name);
    }
    return field;
  }

 private:
  const work_log& log_;
  bool utf8_;
  std::vector<std::string> fields_;
};

// The cells ",H:MM" of durations under 100 hours, made once for a table: a
// day row has nine, and copying one costs a fraction of writing it.
class duration_cells {
 public:
  duration_cells() : cells_(limit) {
    for (size_t minutes = 0; minutes < limit; ++minutes) {
      cell& c = cells_[minutes];
      c.text[0] = ',';
      c.size = static_cast<uint8_t>(put_duration(c.text + 1, static_cast<int64_t>(minutes) * 60) - c.text);
    }
  }

  // Writes ",H:MM" of `seconds` (just "," for -1) at `at`, which has room
  // for 1 + words_room bytes; returns the end.
  char* put(char* at, int64_t seconds) const {
    if (static_cast<uint64_t>(seconds) < limit * 60) {
      const cell& c = cells_[static_cast<uint64_t>(seconds) / 60];
      std::memcpy(at, &c, sizeof c);  // the whole record: one move, the size byte overwritten later
      return at + c.size;
    }
    return put_other(at, seconds);
  }

 private:
  // (Out of line, so that the common case above stays small enough to be
  // inline.)
  [[gnu::noinline]] static char* put_other(char* at, int64_t seconds) {
    *at++ = ',';
    return put_duration(at, seconds);
  }

  static constexpr size_t limit = 100 * 60;
  struct cell {
    char text[7];  // ",HH:MM"
    uint8_t size;
  };
  std::vector<cell> cells_;
};

// ",H:MM" of each payroll time from 労働時間 to 休憩控除 at `at`, or empty
// cells; returns the end. Room for 8 * (1 + words_room) bytes.
char* put_figures(char* at, const payroll_figures* f, const duration_cells& cells) {
  if (f == nullptr) {
    std::memcpy(at, ",,,,,,,,", 8);
    return at + 8;
  }
  at = cells.put(at, f->worked);
  at = cells.put(at, f->scheduled);
  at = cells.put(at, f->within_limits);
  at = cells.put(at, f->overtime);
  at = cells.put(at, f->over_60);
  at = cells.put(at, f->late_night);
  at = cells.put(at, f->legal_day_off);
  return cells.put(at, f->break_taken);
}

// The same of a day of `sheet`.
char* put_day_figures(char* at, const day_figures& d, const payroll_sheet& sheet, const duration_cells& cells) {
  if (d.seconds[0] == day_figures::elsewhere)
    return put_figures(at, d.seconds[1] == day_figures::elsewhere ? nullptr : &sheet.wide[d.seconds[1]], cells);
  const uint32_t* s = d.seconds;
  at = cells.put(at, s[0]);
  at = cells.put(at, s[1]);
  at = cells.put(at, s[2]);
  at = cells.put(at, s[3]);
  at = cells.put(at, s[4]);
  at = cells.put(at, s[5]);
  at = cells.put(at, s[6]);
  return cells.put(at, s[7]);
}

void append_figures(std::string* out, const payroll_figures* f, const duration_cells& cells) {
  char text[8 * (1 + words_room)];
  out->append(text, static_cast<size_t>(put_figures(text, f, cells) - text));
}

std::string start(const char* header, bool utf8) {
  std::string out = utf8 ? "\xEF\xBB\xBF" : "";
  out += encoded(header, utf8);
  return out;
}

}  // namespace

std::string day_table_csv(const work_log& log, const std::vector<work_day>& days, const payroll_sheet& sheet,
                          bool utf8) {
  std::string out = start(day_header, utf8);
  // A row with its payroll figures takes some 100 bytes.
  out.reserve(out.size() + days.size() * 128);
  int64_t dated = INT64_MIN;
  std::string date;
  name_fields names(log, utf8);
  const duration_cells cells;
  const day_figures no_figures{{day_figures::elsewhere, day_figures::elsewhere}};
  for (size_t i = 0; i < days.size(); ++i) {
    const work_day& d = days[i];
    const day_figures& payroll = i < sheet.days.size() ? sheet.days[i] : no_figures;
    if (d.day != dated) {
      dated = d.day;
      date = date_text(d.day) + ",";
    }
    out += date;
    out += names.of(d.person);
    // The rest of the row, written in place and appended at once: a table
    // has a row for every work day, and appending each cell alone costs
    // more than making it.
    char row[6 * words_room + 8 * (1 + words_room) + 2];
    char* at = row;
    *at++ = ',';
    at = put_clock(at, d.day, d.first_in);
    *at++ = ',';
    at = put_clock(at, d.day, d.last_out);
    *at++ = ',';
    if (d.worked >= 0) at = put_count(at, d.stays);
    at = cells.put(at, d.worked);
    *at++ = ',';
    at = put_hours(at, d.worked);
    *at++ = ',';
    if (d.flags.empty() && !d.still_in && d.corrections.empty()) {
      // Most rows end here, with no notes.
      *at++ = ',';
      at = put_day_figures(at, payroll, sheet, cells);
      *at++ = '\r';
      *at++ = '\n';
      out.append(row, static_cast<size_t>(at - row));
      continue;
    }
    out.append(row, static_cast<size_t>(at - row));
    if (!d.flags.empty() || d.still_in) {
      std::string notes = d.still_in ? "在室中" : "";
      if (!d.flags.empty()) notes += (notes.empty() ? "" : "、") + flag_words(log, d);
      append_field(&out, encoded(notes, utf8));
    }
    out += ',';
    if (!d.corrections.empty()) append_field(&out, encoded(correction_words(log, d), utf8));
    char figures[8 * (1 + words_room)];
    out.append(figures, static_cast<size_t>(put_day_figures(figures, payroll, sheet, cells) - figures));
    out += "\r\n";
  }
  return out;
}

std::string month_table_csv(const work_log& log, const std::vector<person_total>& totals, bool utf8) {
  std::string out = start(month_header, utf8);
  name_fields names(log, utf8);
  for (const person_total& t : totals) {
    out += names.of(t.person);
    out += ',';
    out += std::to_string(t.days);
    out += ',';
    append_duration(&out, t.worked);
    out += ',';
    append_hours(&out, t.worked);
    out += ',';
    out += std::to_string(t.flags);
    out += "\r\n";
  }
  return out;
}

std::string payroll_csv(const work_log& log, const payroll_sheet& sheet, bool utf8) {
  std::string out = start(payroll_header, utf8);
  name_fields names(log, utf8);
  const duration_cells cells;
  for (const person_payroll& p : sheet.people) {
    out += names.of(p.person);
    out += ',';
    out += std::to_string(p.total.days_worked);
    append_figures(&out, &p.total, cells);
    out += ',';
    if (!p.notes.empty()) append_field(&out, encoded(p.notes, utf8));
    out += "\r\n";
  }
  return out;
}
