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
#include "report/html_page.h"
#include "report/movement_lines.h"
#include "report/payroll_table.h"
#include "report/report_process.h"
#include "report/work_calendar.h"
#include "report/report_words.h"
#include "storage/data_store.h"

namespace {

// A time stamp earlier than the one above it by more than this is a clock
// set back; less is left to the seconds a card event takes.
constexpr int64_t clock_slack = 5 * 60;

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

// Reads portelia.ini (the command's --settings file, else the first folder's,
// which may be missing). Returns 0, 1 when the file cannot be read, 2 when a
// line is bad (each named on `err`).
int read_settings(const report_command& c, month_settings* settings, std::FILE* err) {
  const std::string path = c.settings_file.empty() ? data_file_path(c.folders.front(), settings_file_name) : c.settings_file;
  std::string bytes;
  const read_status read = read_data_file(path.c_str(), &bytes);
  if (read == read_status::missing && c.settings_file.empty()) return 0;
  if (read != read_status::done) {
    std::fprintf(err, "portelia-report: %s %s\n", path.c_str(), read == read_status::missing ? "がありません" : "を読めません");
    return 1;
  }
  std::vector<settings_problem> problems;
  *settings = read_month_settings(bytes, &problems);
  for (const settings_problem& p : problems)
    std::fprintf(err, "portelia-report: %s\n", settings_problem_text(path, p).c_str());
  return problems.empty() ? 0 : 2;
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
  report_command c = command;
  if (const std::string* output = output_in_data_folder(c)) {
    std::fprintf(err, "portelia-report: %s はデータフォルダの中です (データフォルダには書きません)\n%s", output->c_str(),
                 usage_text());
    return 2;
  }
  month_settings office;
  const int read = read_settings(c, &office, err);
  if (read != 0) return read;
  if (c.closing_day >= 0) office.closing_day = c.closing_day;
  if (!c.has_day_starts) c.settings.day_starts = office.day_starts;
  resolve_month(office.closing_day, &c);

  report_input input;
  std::string error;
  if (!read_data_folders(c.folders, clock_slack, &input, &error)) {
    std::fprintf(err, "portelia-report: %s\n", error.c_str());
    return 1;
  }
  for (const skipped_line& s : input.skipped)
    std::fprintf(err, "portelia-report: %s: %s (使いません)\n", line_text(input.log, s.where).c_str(), s.why.c_str());

  report_settings settings = c.settings;
  settings.now = now;
  settings.office = office;
  // The days of the first week before the period count toward its weekly
  // limit: they are read as context and then left out.
  const int64_t first_day = settings.first_day;
  if (first_day != INT64_MIN) settings.first_day = week_first_day(first_day, office.week_starts);
  work_day_list list = work_days(input.log, settings);
  payroll_sheet sheet = payroll_sheet_of(input.log, list, office, first_day);
  const auto context = std::find_if(list.days.begin(), list.days.end(),
                                    [&](const work_day& d) { return d.day >= first_day; }) - list.days.begin();
  list.days.erase(list.days.begin(), list.days.begin() + context);
  sheet.days.erase(sheet.days.begin(), sheet.days.begin() + context);
  sheet.counted.erase(sheet.counted.begin(), sheet.counted.begin() + context);
  settings.first_day = first_day;
  const std::vector<work_day>& days = list.days;
  const auto totals = person_totals(input.log, days);

  bool good = true;
  if (!c.csv.empty()) good = write_output(c.csv, day_table_csv(input.log, days, sheet, c.utf8), out, err) && good;
  if (!c.totals.empty()) good = write_output(c.totals, month_table_csv(input.log, totals, c.utf8), out, err) && good;
  if (!c.payroll.empty()) good = write_output(c.payroll, payroll_csv(input.log, sheet, c.utf8), out, err) && good;
  if (!c.html.empty()) {
    page_period period{c.period_title.empty() ? "記録のある全期間" : c.period_title, settings.first_day,
                       settings.last_day, settings.day_starts};
    if (c.period_title.empty() && !days.empty()) {
      period.first_day = days.front().day;
      period.last_day = days.back().day;
      period.title = date_text(period.first_day) + "〜" + date_text(period.last_day);
    }
    good = write_output(c.html, html_page(input.log, list, totals, period), out, err) && good;
  }
  if (c.csv != "-" && c.totals != "-" && c.html != "-" && c.payroll != "-") {
    const std::string text = summary(input.log, days, totals, c);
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
  const std::string& given = c.folders.front();
  const std::string folder = given.empty() || given.back() == '/' ? given : given + "/";
  if (!fix.add) {
    std::string log;
    const read_status read = read_data_file((folder + movement_log_name).c_str(), &log);
    if (read != read_status::done) {
      std::fprintf(err, "portelia-report: %s%s %s\n", folder.c_str(), movement_log_name,
                   read == read_status::missing ? "がありません" : "を読めません");
      return 1;
    }
    std::string_view line;
    work_log check;
    std::vector<skipped_line> skipped;
    if (line_of(log, fix.void_line, &line)) add_movements(line, 0, &check, &skipped);
    if (check.movements.empty()) {
      std::fprintf(err, "portelia-report: in_out.txt %d行は入退室の行ではありません\n", fix.void_line);
      return 2;
    }
    fix.void_text = std::string(line);
  }
  const std::string line = correction_line(fix, now);
  std::string error;
  if (!append_whole_line(folder + corrections_file_name, line, &error)) {
    std::fprintf(err, "portelia-report: %s\n", error.c_str());
    return 1;
  }
  const std::string recorded = utf8_from_sjis(line.substr(0, line.size() - 2));
  std::fprintf(out, "corrections.txt に記録しました: %s\n", recorded.c_str());
  return 0;
}
