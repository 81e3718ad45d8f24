#include "office/today_view.h"

#include <algorithm>

#include "formats/data_files.h"
#include "formats/roster_line.h"
#include "formats/state_file.h"
#include "formats/text_code.h"
#include "report/civil_time.h"
#include "report/corrections.h"
#include "report/movement_lines.h"
#include "storage/data_store.h"

namespace {

constexpr size_t chunk = 64 * 1024;

// The end of the movement log from the first whole line whose time is at or
// after `from` (civil seconds), reading back a chunk at a time.
bool read_log_tail(const std::string& path, int64_t from, std::string* tail, int64_t* size, std::string* error) {
  data_store& store = data_files();
  std::string probe;
  const read_status first = store.read(path.c_str(), 0, 0, &probe, size);
  if (first != read_status::done) {
    *error = path + (first == read_status::missing ? " がありません" : " を読めません");
    return false;
  }
  int64_t start = *size;
  tail->clear();
  while (start > 0) {
    const int64_t at = std::max<int64_t>(0, start - static_cast<int64_t>(chunk));
    std::string bytes;
    if (store.read(path.c_str(), at, static_cast<size_t>(start - at), &bytes, nullptr) != read_status::done) {
      *error = path + " を読めません";
      return false;
    }
    tail->insert(0, bytes);
    start = at;
    // The first whole line of what was read: when it is earlier than
    // `from`, nothing before it is needed.
    size_t line_start = 0;
    if (start > 0) {
      const size_t lf = tail->find('\n');
      if (lf == std::string::npos) continue;
      line_start = lf + 1;
    }
    int64_t stamp = 0;
    if (line_start + 19 <= tail->size() && parse_stamp(std::string_view(*tail).substr(line_start, 19), &stamp) &&
        stamp < from) {
      tail->erase(0, line_start);
      break;
    }
  }
  return true;
}

// Applies the folder's corrections that reach the end of the log read
// (`tail`, from civil time `from` on) to `part`, its movements: an added
// movement from `from` on is appended, a voided line of the tail is marked
// voided (found by its text, which the correction records: the tail's line
// numbers are not the file's). Undone corrections count nowhere.
bool apply_recent_corrections(const std::string& folder, std::string_view tail, int64_t from, work_log* part,
                              std::string* version, std::string* error) {
  const std::string path = data_file_path(folder, corrections_file_name);
  std::string content;
  const read_status read = read_data_file(path.c_str(), &content);
  if (read == read_status::missing) return true;
  if (read == read_status::failed) {
    *error = path + " を読めません";
    return false;
  }
  *version += std::to_string(content.size()) + ".";
  std::vector<skipped_line> ignored;
  const std::vector<correction> corrections = read_corrections(content, &ignored);
  const std::vector<bool> in_force = corrections_in_force(corrections, &ignored);
  for (size_t i = 0; i < corrections.size(); ++i) {
    const correction& c = corrections[i];
    if (!in_force[i] || c.voids_correction) continue;
    if (c.add) {
      if (c.at >= from) part->movements.push_back({c.at, person_named(part, c.name), c.where, c.in});
      continue;
    }
    for (movement& m : part->movements) {
      std::string_view text;
      if (m.voided || m.source.file != origin::movement_log || !line_of(tail, m.source.line, &text)) continue;
      if (text == c.void_text) {
        m.voided = true;
        break;
      }
    }
  }
  return true;
}

}  // namespace

bool read_today(const std::vector<std::string>& folders, const month_settings& office, int64_t now,
                today_view* view, std::string* error) {
  *view = today_view{};
  view->day_starts = office.day_starts;
  view->day = (now - office.day_starts) / 86400;
  if (now - office.day_starts < 0 && (now - office.day_starts) % 86400 != 0) --view->day;
  // A stay that began up to one open stay before the day start may still
  // end today; a person's own limit may be longer than the office's.
  int64_t longest = office.open_stay;
  for (const person_settings& p : office.people) longest = std::max(longest, p.open_stay.value_or(0));
  const int64_t from = view->day * 86400 + office.day_starts - std::max<int64_t>(longest, 86400);

  std::string version;
  std::vector<skipped_line> skipped;
  for (size_t f = 0; f < folders.size(); ++f) {
    const std::string& folder = folders[f];
    std::string tail;
    int64_t size = 0;
    if (!read_log_tail(data_file_path(folder, movement_log_name), from, &tail, &size, error)) return false;
    version += std::to_string(size) + ".";
    work_log part;
    add_movements(tail, 5 * 60, &part, &skipped);
    if (!apply_recent_corrections(folder, tail, from, &part, &version, error)) return false;
    for (movement m : part.movements) {
      m.person = person_named(&view->log, part.people[static_cast<size_t>(m.person)].name);
      m.source.folder = static_cast<int32_t>(f);
      view->log.movements.push_back(m);
    }

    std::string roster;
    const read_status read = read_data_file(data_file_path(folder, roster_file_name).c_str(), &roster);
    if (read == read_status::failed) {
      *error = data_file_path(folder, roster_file_name) + " を読めません";
      return false;
    }
    size_t at = 0;
    std::string_view line;
    while (next_line(roster, &at, &line)) {
      roster_fields fields;
      if (!split_roster_line(line, &fields)) continue;
      char state_name[state_file_name_size];
      const std::string idm(fields.idm);
      if (!state_file_name(idm.c_str(), state_name)) continue;
      const std::string state_path = data_file_path(folder, state_name);
      // Any state but 0 is in, as the clock reads it.
      int32_t state = 0;
      if (state_read_file(state_path.c_str(), &state) != read_status::done || state == 0) continue;
      int64_t modified = -1;
      if (data_files().modified(state_path.c_str(), &modified) != read_status::done) modified = -1;
      version += std::to_string(modified) + ".";
      int64_t since = -1;
      if (modified >= 0 && !local_civil_seconds(modified, &since)) since = -1;
      view->present.push_back({utf8_from_sjis(fields.name), since, folder});
    }
  }
  for (person& p : view->log.people) p.name_utf8 = utf8_from_sjis(p.name);
  std::stable_sort(view->log.movements.begin(), view->log.movements.end(),
                   [](const movement& a, const movement& b) { return a.at < b.at; });
  report_settings settings;
  settings.day_starts = office.day_starts;
  settings.now = now;
  settings.first_day = view->day;
  settings.last_day = view->day;
  settings.office = office;
  view->days = work_days(view->log, settings);
  view->version = version + std::to_string(now / 60);
  return true;
}
