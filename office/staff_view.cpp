#include "office/staff_view.h"

#include <algorithm>
#include <map>

#include "formats/data_files.h"
#include "formats/movement_log.h"
#include "formats/roster_line.h"
#include "formats/state_file.h"
#include "report/civil_time.h"
#include "storage/data_store.h"

namespace {

constexpr size_t chunk = 64 * 1024;

// Gives each card of `cards` (indices by name) the last movement of its
// name in the log at `path`, reading back from the end a chunk at a time.
bool find_last_movements(const std::string& path, std::map<std::string, std::vector<size_t>> by_name,
                         std::vector<staff_card>* cards, bool* cut, std::string* error) {
  data_store& store = data_files();
  std::string probe;
  int64_t size = 0;
  const read_status first = store.read(path.c_str(), 0, 0, &probe, &size);
  if (first == read_status::missing) return true;
  if (first != read_status::done) {
    *error = path + " を読めません";
    return false;
  }
  // `carry` is the start of a line that began before the bytes read so far.
  std::string carry;
  int64_t end = size;
  while (end > 0 && !by_name.empty()) {
    if (size - end >= staff_log_reach) {
      *cut = true;
      break;
    }
    const int64_t at = std::max<int64_t>(0, end - static_cast<int64_t>(chunk));
    std::string bytes;
    if (store.read(path.c_str(), at, static_cast<size_t>(end - at), &bytes, nullptr) != read_status::done) {
      *error = path + " を読めません";
      return false;
    }
    bytes += carry;
    end = at;
    size_t whole = 0;  // where the whole lines of `bytes` start
    if (at > 0) {
      const size_t lf = bytes.find('\n');
      if (lf == std::string::npos) {
        carry = std::move(bytes);
        continue;
      }
      whole = lf + 1;
    }
    carry = bytes.substr(0, whole);
    // The lines from the last back.
    size_t stop = bytes.size();
    while (stop > whole && !by_name.empty()) {
      size_t content_end = stop;
      if (bytes[content_end - 1] == '\n') --content_end;
      size_t start = whole;
      if (content_end > whole) {
        const size_t lf = bytes.rfind('\n', content_end - 1);
        if (lf != std::string::npos && lf >= whole) start = lf + 1;
      }
      std::string_view line(bytes.data() + start, content_end - start);
      stop = start;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      movement_fields fields;
      const movement_shape shape = read_movement_line(line, &fields);
      int64_t stamp = 0;
      if ((shape != movement_shape::in && shape != movement_shape::out) || !parse_stamp(fields.stamp, &stamp))
        continue;
      const auto found = by_name.find(std::string(fields.name));
      if (found == by_name.end()) continue;
      for (const size_t card : found->second) {
        (*cards)[card].last_at = stamp;
        (*cards)[card].last_in = shape == movement_shape::in;
      }
      by_name.erase(found);
    }
  }
  return true;
}

}  // namespace

bool read_staff(const std::vector<std::string>& folders, staff_view* view, std::string* error) {
  *view = staff_view{};
  for (const std::string& folder : folders) {
    const std::string roster_path = data_file_path(folder, roster_file_name);
    std::string roster;
    const read_status read = read_data_file(roster_path.c_str(), &roster);
    if (read == read_status::failed) {
      *error = roster_path + " を読めません";
      return false;
    }
    std::map<std::string, std::vector<size_t>> by_name;
    size_t at = 0;
    std::string_view line;
    while (next_line(roster, &at, &line)) {
      roster_fields fields;
      if (!split_roster_line(line, &fields)) continue;
      staff_card card;
      card.folder = folder;
      card.idm = fields.idm;
      card.name = fields.name;
      char state_name[state_file_name_size];
      int32_t state = 0;
      if (state_file_name(card.idm.c_str(), state_name) &&
          state_read_file(data_file_path(folder, state_name).c_str(), &state) == read_status::done)
        card.present = state != 0;
      by_name[card.name].push_back(view->cards.size());
      view->cards.push_back(std::move(card));
    }
    if (!find_last_movements(data_file_path(folder, movement_log_name), std::move(by_name), &view->cards,
                             &view->log_cut, error))
      return false;
  }
  return true;
}
