#include "report/report_run.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "formats/data_files.h"
#include "formats/month_settings.h"
#include "formats/text_code.h"
#include "storage/file_replace.h"
#include "report/civil_time.h"
#include "report/csv_tables.h"
#include "report/data_folder.h"
#include "report/month_close.h"
#include "report/movement_lines.h"
#include "report/payroll_table.h"
#include "report/report_process.h"
#include "report/work_calendar.h"
#include "report/report_words.h"
#include "storage/data_store.h"

namespace {

bool write_output(const std::string& path, const std::string& bytes, std::FILE* out, std::FILE* err) {
  if (path == "-") {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0) return true;
    std::fprintf(err, "portelia-report: 標準出力に書けません\n");
    return false;
  }
  // A whole new file in place of the old, through the store, so a reader
  // never sees half of it; the staged name is the process's own so that two
  // runs never stage over each other.
  const std::string staged = path + ".tmp" + std::to_string(process_number());
  const bool good = replace_file(data_files(), path.c_str(), staged.c_str(), bytes.data(), bytes.size());
  if (!good) std::fprintf(err, "portelia-report: %s に書けません\n", path.c_str());
  return good;
}

// The output among `c`'s that would land in one of its data folders, or
// null: the report never changes a data folder but by `correct`.
const std::string* output_in_data_folder(const report_command& c) {
  namespace fs = std::filesystem;
  std::error_code e;
  std::vector<fs::path> folders;
  for (const std::string& f : c.folders) folders.push_back(fs::weakly_canonical(fs::path(f.empty() ? "." : f), e));
  for (const std::string* output : {&c.csv, &c.totals, &c.html, &c.payroll}) {
    if (output->empty() || *output == "-") continue;
    const fs::path parent = fs::weakly_canonical(fs::absolute(fs::path(*output), e).parent_path(), e);
    for (const fs::path& folder : folders)
      if (parent == folder) return output;
  }
  return nullptr;
}

// Display columns of UTF-8 text: characters beyond U+07FF count two.
size_t columns(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    width += length >= 3 ? 2 : 1;
    i += length;
  }
  return width;
}

// A name as a terminal may show it: control characters (an escape sequence
// typed into the registration dialog) become '?'.
std::string shown(const std::string& text) {
  std::string safe = text;
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return safe;
}

std::string padded(const std::string& text, size_t width) {
  const size_t used = columns(text);
  return used >= width ? text : text + std::string(width - used, ' ');
}

std::string summary(const work_log& log, const std::vector<work_day>& days, const std::vector<person_total>& totals,
                    const report_command& c) {
  std::string starts;
  append_clock(&starts, 0, c.settings.day_starts);
  std::string text = "勤務時間 " + (c.period_title.empty() ? std::string("記録のある全期間") : c.period_title) +
                     " (一日の区切り " + starts + ")\n";
  size_t width = 8;
  for (const person_total& t : totals)
    width = std::max(width, columns(shown(log.people[static_cast<size_t>(t.person)].name_utf8)) + 2);
  text += padded("氏名", width) + "  日数      合計    時間  注意\n";
  for (const person_total& t : totals) {
    std::string worked, hours;
    append_duration(&worked, t.worked);
    append_hours(&hours, t.worked);
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%6d %9s %7s %5s\n", t.days, t.worked < 0 ? "?" : worked.c_str(),
                  t.worked < 0 ? "?" : hours.c_str(), t.flags > 0 ? std::to_string(t.flags).c_str() : "");
    text += padded(shown(log.people[static_cast<size_t>(t.person)].name_utf8), width) + numbers;
  }
  if (totals.empty()) text += "(この期間の記録はありません)\n";
  size_t flagged = 0;
  std::string flags;
  for (const work_day& d : days) {
    if (d.flags.empty()) continue;
    ++flagged;
    flags += "  " + date_text(d.day) + " " + shown(log.people[static_cast<size_t>(d.person)].name_utf8) + ": " +
             flag_words(log, d) + "\n";
  }
  if (flagged > 0) text += "注意のある日 " + std::to_string(flagged) + " 件:\n" + flags;
  return text;
}

}  // namespace

int run_report(const report_command& command, int64_t now, std::FILE* out, std::FILE* err) {
  if (const std::string* output = output_in_data_folder(command)) {
    std::fprintf(err, "portelia-report: %s はデータフォルダの中です (データフォルダには書きません)\n%s", output->c_str(),
                 usage_text());
    return 2;
  }
  month_close close;
  std::vector<std::string> problems;
  const close_status status = close_month(command, now, &close, &problems);
  for (const std::string& p : problems) std::fprintf(err, "portelia-report: %s\n", p.c_str());
  if (status != close_status::done) return status == close_status::bad_settings ? 2 : 1;
  for (const skipped_line& s : close.input.skipped)
    std::fprintf(err, "portelia-report: %s: %s (使いません)\n", line_text(close.input.log, s.where).c_str(), s.why.c_str());

  const report_command& c = close.command;
  bool good = true;
  if (!c.csv.empty()) good = write_output(c.csv, close_day_table_csv(close, c.utf8), out, err) && good;
  if (!c.totals.empty()) good = write_output(c.totals, close_month_table_csv(close, c.utf8), out, err) && good;
  if (!c.payroll.empty()) good = write_output(c.payroll, close_payroll_csv(close, c.utf8), out, err) && good;
  if (!c.html.empty()) good = write_output(c.html, close_html_page(close), out, err) && good;
  if (c.csv != "-" && c.totals != "-" && c.html != "-" && c.payroll != "-") {
    const std::string text = summary(close.input.log, close.list.days, close.totals, c);
    std::fwrite(text.data(), 1, text.size(), out);
  }
  return good ? 0 : 1;
}

int run_correct(const report_command& c, int64_t now, std::FILE* out, std::FILE* err) {
  correction fix = c.fix;
  bool representable = sjis_from_utf8(c.fix.by, &fix.by) && sjis_from_utf8(c.fix.reason, &fix.reason);
  if (fix.add) representable = representable && sjis_from_utf8(c.fix.name, &fix.name);
  if (!representable) {
    std::fprintf(err, "portelia-report: Shift-JIS で書けない文字があります\n");
    return 2;
  }
  std::string line, error;
  const record_status recorded_as = record_correction(c.folders.front(), fix, now, &line, &error);
  if (recorded_as != record_status::done) {
    std::fprintf(err, "portelia-report: %s\n", error.c_str());
    return recorded_as == record_status::not_a_line ? 2 : 1;
  }
  const std::string recorded = utf8_from_sjis(line.substr(0, line.size() - 2));
  std::fprintf(out, "corrections.txt に記録しました: %s\n", recorded.c_str());
  return 0;
}
