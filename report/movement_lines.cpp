#include "report/movement_lines.h"

#include <cstring>

#include "formats/data_files.h"
#include "formats/movement_log.h"
#include "report/civil_time.h"

namespace {

// The people of the names met so far, each in a slot chosen by a hash of a
// name's length and its first and last eight bytes: the log names the same
// few hundred people again and again, and a slot compared costs a fraction
// of the work log's hashed index (its byte-by-byte hash and its division).
// A slot keeps the words it was chosen by, which are the whole name when it
// is at most 16 bytes long; a slot taken by another name only sends the
// line to the index.
class recent_names {
 public:
  int32_t person_of(work_log* log, std::string_view name) {
    uint64_t head = 0, tail = 0;
    // (Eight bytes copied as one word; a shorter name takes a copy of its
    // length, which is a call.)
    if (name.size() >= 8) {
      std::memcpy(&head, name.data(), 8);
      std::memcpy(&tail, name.data() + name.size() - 8, 8);
    } else if (!name.empty()) {
      std::memcpy(&head, name.data(), name.size());
      tail = head;
    }
    const uint64_t mixed = (head ^ (tail * 0x9E3779B97F4A7C15u) ^ name.size()) * 0xFF51AFD7ED558CCDu;
    slot& s = slots_[static_cast<size_t>(mixed >> 52) & (slot_count - 1)];
    if (s.person >= 0 && s.size == name.size() && s.head == head && s.tail == tail &&
        (name.size() <= 16 || log->people[static_cast<size_t>(s.person)].name == name))
      return s.person;
    s = {person_named(log, name), static_cast<uint32_t>(name.size()), head, tail};
    return s.person;
  }

 private:
  struct slot {
    int32_t person = -1;
    uint32_t size = 0;  // (a name of 4 GiB or more never matches: it goes to the index)
    uint64_t head = 0, tail = 0;
  };
  static constexpr size_t slot_count = 4096;
  std::vector<slot> slots_ = std::vector<slot>(slot_count);
};

}  // namespace

void add_movements(std::string_view content, int64_t clock_slack, work_log* log,
                   std::vector<skipped_line>* skipped) {
  int32_t number = 0;
  int64_t latest = INT64_MIN;
  line_ref latest_line{origin::movement_log, 0};
  // A line earlier than `latest`, waiting for the next movement to say
  // whether it was written late or the clock was set back.
  bool pending = false;
  line_ref pending_line{origin::movement_log, 0};
  int64_t pending_time = 0;

  // A movement line takes some 40 bytes; room made once, not as it grows.
  log->movements.reserve(log->movements.size() + content.size() / 32);
  stamp_reader stamps;
  recent_names names;
  size_t at = 0;
  std::string_view line;
  while (next_line(content, &at, &line)) {
    ++number;
    int64_t time;
    const char* why = nullptr;
    movement_fields fields;
    const movement_shape shape = read_movement_line(line, &fields);
    if (shape == movement_shape::not_movement || !stamps.read(fields.stamp, &time)) {
      why = line.empty() ? "空の行" : "入退室の行ではありません";
    } else if (shape == movement_shape::no_label) {
      why = "入室・退室の印がありません";
    }
    if (why != nullptr) {
      skipped->push_back({{origin::movement_log, number}, why});
      continue;
    }
    const line_ref here{origin::movement_log, number};

    if (pending) {
      pending = false;
      if (time < latest - clock_slack) {
        log->clock_backs.push_back({latest_line, pending_line});
        latest = pending_time;
        latest_line = pending_line;
      }
    }
    if (latest != INT64_MIN && time < latest - clock_slack) {
      pending = true;
      pending_line = here;
      pending_time = time;
    } else if (time >= latest) {
      latest = time;
      latest_line = here;
    }
    if (time > log->last_time) log->last_time = time;
    log->movements.push_back({time, names.person_of(log, fields.name), here, shape == movement_shape::in});
  }
}
