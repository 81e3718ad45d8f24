#include "report/data_folder.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "formats/data_files.h"
#include "report/corrections.h"
#include "report/movement_lines.h"
#include "report/report_process.h"
#include "report/roster_cards.h"
#include "storage/data_store.h"

bool read_data_folder(const std::string& folder, int64_t clock_slack, report_input* input, std::string* error) {
  const std::string log_path = data_file_path(folder, movement_log_name);
  const auto log_unread = [&](read_status log) {
    *error = log == read_status::missing ? log_path + " がありません (入退室の記録が見つかりません)"
                                         : log_path + " を読めません: " + last_system_error();
    return false;
  };
  std::string text;
  int64_t log_size = 0;
  const read_status log = data_files().read(log_path.c_str(), 0, 0, &text, &log_size);
  if (log != read_status::done) return log_unread(log);
  // The roster and the corrections may be missing, but one that is there
  // and cannot be read would leave the figures silently wrong.
  const auto read_other = [&](const char* name, read_status* status) {
    const std::string path = data_file_path(folder, name);
    *status = read_data_file(path.c_str(), &text);
    if (*status == read_status::failed) *error = path + " を読めません: " + last_system_error();
    return *status != read_status::failed;
  };
  read_status status;
  if (!read_other(roster_file_name, &status)) return false;
  if (status == read_status::done) add_roster_cards(text, &input->log, &input->skipped);
  // The corrections before the log, so that the log's text is never held
  // whole: only the lines they void are kept, to be checked against them.
  // (Their skipped lines still come after the log's.)
  if (!read_other(corrections_file_name, &status)) return false;
  std::vector<skipped_line> corrections_skipped;
  const std::vector<correction> corrections =
      status == read_status::done ? read_corrections(text, &corrections_skipped) : std::vector<correction>{};
  std::map<int32_t, std::string> voided_lines;
  const read_status read = read_movement_log(log_path.c_str(), clock_slack, voided_line_numbers(corrections),
                                             &input->log, &input->skipped, &voided_lines);
  if (read != read_status::done) return log_unread(read);
  input->skipped.insert(input->skipped.end(), std::make_move_iterator(corrections_skipped.begin()),
                        std::make_move_iterator(corrections_skipped.end()));
  if (status == read_status::done) apply_corrections(corrections, voided_lines, &input->log, &input->skipped);
  return true;
}

bool read_data_folders(const std::vector<std::string>& folders, int64_t clock_slack, report_input* input,
                       std::string* error) {
  if (folders.size() == 1) {
    input->log.folders = folders;
    return read_data_folder(folders.front(), clock_slack, input, error);
  }
  std::vector<report_input> each(folders.size());
  for (size_t k = 0; k < folders.size(); ++k)
    if (!read_data_folder(folders[k], clock_slack, &each[k], error)) return false;
  work_log& log = input->log;
  log.folders = folders;
  const int32_t count = static_cast<int32_t>(folders.size());
  std::vector<std::vector<int32_t>> index(folders.size());
  for (const bool rostered : {true, false})
    for (int32_t k = 0; k < count; ++k) {
      const std::vector<person>& people = each[static_cast<size_t>(k)].log.people;
      index[static_cast<size_t>(k)].resize(people.size());
      for (size_t p = 0; p < people.size(); ++p) {
        if (people[p].cards.empty() == rostered) continue;
        const int32_t at = person_named(&log, people[p].name);
        index[static_cast<size_t>(k)][p] = at;
        person& merged = log.people[static_cast<size_t>(at)];
        for (size_t c = 0; c < people[p].cards.size(); ++c) {
          if (std::find(merged.cards.begin(), merged.cards.end(), people[p].cards[c]) != merged.cards.end()) continue;
          merged.cards.push_back(people[p].cards[c]);
          line_ref line = people[p].card_lines[c];
          line.folder = k;
          merged.card_lines.push_back(line);
        }
      }
    }
  // The movement-log lines first, folder by folder in line order, as
  // work_days finds them; then the added ones.
  for (const bool logged : {true, false})
    for (int32_t k = 0; k < count; ++k)
      for (movement m : each[static_cast<size_t>(k)].log.movements) {
        if ((m.source.file == origin::movement_log) != logged) continue;
        m.person = index[static_cast<size_t>(k)][static_cast<size_t>(m.person)];
        m.source.folder = k;
        log.movements.push_back(m);
      }
  for (int32_t k = 0; k < count; ++k) {
    report_input& one = each[static_cast<size_t>(k)];
    for (clock_back back : one.log.clock_backs) {
      back.before.folder = back.at.folder = k;
      log.clock_backs.push_back(back);
    }
    for (applied_correction c : one.log.corrections) {
      c.person = index[static_cast<size_t>(k)][static_cast<size_t>(c.person)];
      c.correction.folder = k;
      log.corrections.push_back(c);
    }
    for (skipped_line s : one.skipped) {
      s.where.folder = k;
      input->skipped.push_back(std::move(s));
    }
    log.last_time = std::max(log.last_time, one.log.last_time);
  }
  return true;
}

bool append_whole_line(const std::string& path, const std::string& line, std::string* error) {
  data_store& store = data_files();
  const char* name = path.c_str();
  std::string last;
  int64_t length = 0;
  const read_status before = store.read(name, 0, 0, &last, &length);
  if (before == read_status::failed) {
    *error = path + " を調べられません: " + last_system_error();
    return false;
  }
  std::string bytes = line;
  if (before == read_status::done && length > 0 && store.read(name, length - 1, 1, &last, nullptr) == read_status::done &&
      last != "\n")
    bytes.insert(0, "\r\n");
  const int64_t old_length = store.append(name, bytes.data(), bytes.size());
  if (old_length < 0 || !store.sync(name)) {
    *error = path + " に書けません: " + last_system_error();
    // A part of the line may be there: the file goes back to what it was.
    if (store.cut(name, old_length < 0 ? length : old_length)) store.sync(name);
    return false;
  }
  // The new file's name must outlive a power cut as well as its line.
  if (before == read_status::missing) store.sync_folder(name);
  return true;
}

record_status record_correction(const std::string& folder, correction fix, int64_t now, std::string* line,
                                std::string* error) {
  if (!fix.add) {
    const char* name = fix.voids_correction ? corrections_file_name : movement_log_name;
    const std::string path = data_file_path(folder, name);
    std::string content;
    const read_status read = read_data_file(path.c_str(), &content);
    if (read != read_status::done) {
      *error = path + (read == read_status::missing ? " がありません" : " を読めません");
      return record_status::failed;
    }
    std::string_view text;
    bool found = line_of(content, fix.void_line, &text);
    std::vector<skipped_line> skipped;
    if (found && fix.voids_correction) {
      found = read_corrections(text, &skipped).size() == 1;
    } else if (found) {
      work_log check;
      add_movements(text, 0, &check, &skipped);
      found = !check.movements.empty();
    }
    if (!found) {
      *error = std::string(name) + " " + std::to_string(fix.void_line) +
               (fix.voids_correction ? "行は訂正の行ではありません" : "行は入退室の行ではありません");
      return record_status::not_a_line;
    }
    fix.void_text = std::string(text);
  }
  *line = correction_line(fix, now);
  return append_whole_line(data_file_path(folder, corrections_file_name), *line, error) ? record_status::done
                                                                                         : record_status::failed;
}
