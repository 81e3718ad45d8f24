#include "attendance/roster.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "attendance/record.h"
#include "attendance/roster_index.h"
#include "attendance/state_file.h"
#include "storage/data_store.h"
#include "storage/text_scan.h"

roster_list roster = {nullptr, 0, 0, nullptr};

namespace {

const char roster_file_name[] = "idm_list.txt";

// Makes room for one more entry, or ends the process with status 1: the clock
// cannot go on without its roster.
void reserve_one_more() {
  if (roster.count < roster.capacity) return;
  if (roster.capacity == INT32_MAX) std::exit(1);
  const int64_t grown = roster.capacity < 16 ? 16 : int64_t{roster.capacity} * 2;
  const int32_t capacity = grown > INT32_MAX ? INT32_MAX : static_cast<int32_t>(grown);
  void* entries = std::realloc(roster.entries, sizeof(roster_entry) * static_cast<size_t>(capacity));
  if (entries == nullptr) std::exit(1);
  roster.entries = static_cast<roster_entry*>(entries);
  roster.capacity = capacity;
}

void copy_text(char* field, const char* text, size_t size) {
  std::memcpy(field, text, size);
  field[size] = '\0';
}

// Appends the entry of a line with these first three fields, unless the line
// is not one the clock could have written (a field over 255 bytes, a second
// field that is not a decimal integer).
void add_entry(std::string_view idm, std::string_view time, std::string_view name) {
  if (idm.size() >= roster_text_size || time.size() >= roster_text_size || name.size() >= roster_text_size) return;
  int64_t registered_at = 0;
  if (!parse_decimal(time.data(), time.data() + time.size(), INT64_MIN, INT64_MAX, &registered_at)) return;
  reserve_one_more();
  roster_entry& entry = roster.entries[roster.count];
  copy_text(entry.idm_text, idm.data(), idm.size());
  copy_text(entry.name, name.data(), name.size());
  entry.state = 0;
  entry.registered_at = registered_at;
  ++roster.count;
}

// Splits the lines of idm_list.txt into fields as they stream past. A line
// that lies whole in the bytes fed is split where it lies; the bytes of a
// line that runs past them are held, at most 255 bytes of each of the three
// fields, so a line of any length and any content is one line and overflows
// nothing.
class roster_line_reader {
 public:
  void feed(const char* bytes, size_t size) {
    const char* p = bytes;
    const char* const end = bytes + size;
    while (p != end) {
      if (fields_ == 0) {
        const auto* line_end = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (line_end != nullptr) {
          add_whole_line(p, line_end);
          p = line_end + 1;
          continue;
        }
      }
      take(static_cast<unsigned char>(*p++));
    }
  }

  // A last line without a line end counts as a line.
  void finish() {
    if (fields_ > 0) end_line();
  }

 private:
  struct field {
    char text[roster_text_size];
    size_t size;
  };

  static void add_whole_line(const char* p, const char* end) {
    std::string_view fields[3];
    for (std::string_view& f : fields) {
      while (p != end && is_blank_byte(static_cast<unsigned char>(*p))) ++p;
      if (p == end) return;  // fewer than three fields
      const char* start = p;
      while (p != end && !is_blank_byte(static_cast<unsigned char>(*p))) ++p;
      f = std::string_view(start, static_cast<size_t>(p - start));
    }
    add_entry(fields[0], fields[1], fields[2]);
  }

  void take(unsigned char c) {
    if (c == '\n') {
      end_line();
    } else if (is_blank_byte(c)) {
      in_field_ = false;
    } else {
      if (!in_field_) {
        in_field_ = true;
        ++fields_;
      }
      if (fields_ <= 3) {
        field& f = fields_text_[fields_ - 1];
        if (f.size < roster_text_size - 1) f.text[f.size] = static_cast<char>(c);
        ++f.size;
      }
    }
  }

  void end_line() {
    if (fields_ >= 3) {
      std::string_view texts[3];
      for (int i = 0; i < 3; ++i) {
        const field& f = fields_text_[i];
        // A field held only in part is longer than 255 bytes: its view stays
        // longer than that, and add_entry refuses it.
        texts[i] = std::string_view(f.text, f.size < roster_text_size ? f.size : roster_text_size);
      }
      add_entry(texts[0], texts[1], texts[2]);
    }
    fields_ = 0;
    in_field_ = false;
    for (field& f : fields_text_) f.size = 0;
  }

  field fields_text_[3] = {};
  int fields_ = 0;
  bool in_field_ = false;
};

}  // namespace

void roster_load() {
  // What a crash or a power cut left unfinished is settled before anything
  // is read; a record that cannot be settled now is settled by the next one.
  if (records_recover()) leftovers_remove();
  roster_clear();
  auto reader = std::make_unique<roster_line_reader>();
  std::string chunk;
  for (int64_t offset = 0;; offset += static_cast<int64_t>(chunk.size())) {
    if (data_files().read(roster_file_name, offset, 65536, &chunk, nullptr) != read_status::done ||
        chunk.empty()) {
      break;
    }
    reader->feed(chunk.data(), chunk.size());
  }
  reader->finish();
}

void roster_clear() {
  roster.count = 0;
  if (roster.index != nullptr) *roster.index = roster_index{};
}

int32_t roster_find(const char* idm_text) {
  // Without memory for the index the clock cannot go on, as without memory
  // for its entries.
  try {
    if (roster.index == nullptr) roster.index = new roster_index{};
    return roster_index_find(*roster.index, roster, idm_text);
  } catch (const std::bad_alloc&) {
    std::exit(1);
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

  reserve_one_more();
  roster_entry& entry = roster.entries[roster.count];
  std::snprintf(entry.idm_text, sizeof entry.idm_text, "%s", idm_text);
  std::snprintf(entry.name, sizeof entry.name, "%s", name);
  entry.state = 0;
  entry.registered_at = time;
  return roster.count++;
}
