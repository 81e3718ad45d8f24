#include "attendance/roster.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "attendance/record.h"
#include "attendance/roster_index.h"
#include "formats/data_files.h"
#include "formats/roster_line.h"
#include "formats/state_file.h"
#include "storage/data_store.h"
#include "storage/text_scan.h"

static_assert(roster_text_size == roster_field_max + 1, "an entry holds the longest field the clock writes");

roster_list roster = {nullptr, 0, 0, nullptr, {}};

namespace {

// Makes room for one more entry. false when memory for it cannot be had.
bool reserve_one_more() {
  if (roster.count < roster.capacity) return true;
  if (roster.capacity == INT32_MAX) return false;
  const int64_t grown = roster.capacity < 16 ? 16 : int64_t{roster.capacity} * 2;
  const int32_t capacity = grown > INT32_MAX ? INT32_MAX : static_cast<int32_t>(grown);
  void* entries = std::realloc(roster.entries, sizeof(roster_entry) * static_cast<size_t>(capacity));
  if (entries == nullptr) return false;
  roster.entries = static_cast<roster_entry*>(entries);
  roster.capacity = capacity;
  return true;
}

void copy_text(char* field, const char* text, size_t size) {
  std::memcpy(field, text, size);
  field[size] = '\0';
}

// Appends the entry of a line with these fields, unless the line is not one
// the clock could have written (a field over 255 bytes, a second field that is
// not a decimal integer). false when memory for the entry cannot be had.
bool add_entry(const roster_fields& line) {
  const std::string_view idm = line.idm, time = line.registered_at, name = line.name;
  if (idm.size() > roster_field_max || time.size() > roster_field_max || name.size() > roster_field_max) return true;
  int64_t registered_at = 0;
  if (!parse_decimal(time.data(), time.data() + time.size(), INT64_MIN, INT64_MAX, &registered_at)) return true;
  if (!reserve_one_more()) return false;
  roster_entry& entry = roster.entries[roster.count];
  copy_text(entry.idm_text, idm.data(), idm.size());
  copy_text(entry.name, name.data(), name.size());
  entry.state = 0;
  entry.registered_at = registered_at;
  ++roster.count;
  return true;
}

}  // namespace

bool roster_load() {
  // What a crash or a power cut left unfinished is settled before anything
  // is read; a record that cannot be settled now is settled by the next one.
  if (records_recover()) leftovers_remove();
  roster_clear();
  bool memory = true;
  const auto sink = [&memory](const roster_fields& line) {
    if (memory) memory = add_entry(line);
  };
  auto reader = std::make_unique<roster_line_stream<decltype(sink)>>(sink);
  std::string chunk;
  for (int64_t offset = 0; memory; offset += static_cast<int64_t>(chunk.size())) {
    if (data_files().read(roster_file_name, offset, 65536, &chunk, nullptr) != read_status::done ||
        chunk.empty()) {
      break;
    }
    reader->feed(chunk.data(), chunk.size());
  }
  reader->finish();
  return memory;
}

void roster_clear() {
  roster.count = 0;
  if (roster.index != nullptr) *roster.index = roster_index{};
}

int32_t roster_find(const char* idm_text) {
  try {
    if (roster.index == nullptr) roster.index = new roster_index{};
    return roster_index_find(*roster.index, roster, idm_text);
  } catch (const std::bad_alloc&) {
    return roster_out_of_memory;
  }
}

int32_t roster_register(const char* idm_text, const char* name, int64_t time) {
  // The roster line and the state file (0) are one record: both or neither.
  if (!records_recover()) return -1;
  int32_t old_state = 0;
  const read_status read = state_read(idm_text, &old_state);
  if (read == read_status::failed) return -1;
  std::string line;
  line.append(idm_text).append(" ").append(std::to_string(time)).append(" ");
  line.append(name).append("\r\n");
  if (!record_write({roster_file_name, line, idm_text, read == read_status::done, old_state, 0})) {
    return -1;
  }

  if (!reserve_one_more()) return roster_out_of_memory;
  roster_entry& entry = roster.entries[roster.count];
  std::snprintf(entry.idm_text, sizeof entry.idm_text, "%s", idm_text);
  std::snprintf(entry.name, sizeof entry.name, "%s", name);
  entry.state = 0;
  entry.registered_at = time;
  return roster.count++;
}
