#include "report/data_folder.h"

#include "formats/data_files.h"
#include "report/corrections.h"
#include "report/movement_lines.h"
#include "report/report_process.h"
#include "report/roster_cards.h"
#include "storage/data_store.h"

namespace {

std::string in_folder(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string system_error() { return last_system_error(); }

}  // namespace

bool read_data_folder(const std::string& folder, int64_t clock_slack, report_input* input, std::string* error) {
  const std::string log_path = in_folder(folder, movement_log_name);
  const read_status log = read_data_file(log_path.c_str(), &input->movement_log);
  if (log != read_status::done) {
    *error = log == read_status::missing ? log_path + " がありません (入退室の記録が見つかりません)"
                                         : log_path + " を読めません: " + system_error();
    return false;
  }
  std::string text;
  if (read_data_file(in_folder(folder, roster_file_name).c_str(), &text) == read_status::done)
    add_roster_cards(text, &input->log, &input->skipped);
  add_movements(input->movement_log, clock_slack, &input->log, &input->skipped);
  if (read_data_file(in_folder(folder, corrections_file_name).c_str(), &text) == read_status::done) {
    const auto corrections = read_corrections(text, &input->skipped);
    apply_corrections(corrections, input->movement_log, &input->log, &input->skipped);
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
    *error = path + " を調べられません: " + system_error();
    return false;
  }
  std::string bytes = line;
  if (before == read_status::done && length > 0 && store.read(name, length - 1, 1, &last, nullptr) == read_status::done &&
      last != "\n")
    bytes.insert(0, "\r\n");
  const int64_t old_length = store.append(name, bytes.data(), bytes.size());
  if (old_length < 0 || !store.sync(name)) {
    *error = path + " に書けません: " + system_error();
    // A part of the line may be there: the file goes back to what it was.
    if (store.cut(name, old_length < 0 ? length : old_length)) store.sync(name);
    return false;
  }
  // The new file's name must outlive a power cut as well as its line.
  if (before == read_status::missing) store.sync_folder(name);
  return true;
}
