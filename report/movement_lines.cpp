#include "report/movement_lines.h"

#include <cstring>
#include <map>
#include <string>

#include "formats/data_files.h"
#include "formats/movement_log.h"
#include "report/civil_time.h"
#include "storage/data_store.h"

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

// The movement log's lines taken in one part or several, one after the
// other: what a line says may depend on the lines above it (a clock set
// back, a line written late).
class movement_adder {
 public:
  movement_adder(int64_t clock_slack, work_log* log, std::vector<skipped_line>* skipped)
      : clock_slack_(clock_slack), log_(log), skipped_(skipped) {}

  // Makes room for the movements of a log of `bytes` bytes: a movement line
  // takes some 40 bytes; room made once, not as it grows.
  void expect(int64_t bytes) { log_->movements.reserve(log_->movements.size() + static_cast<size_t>(bytes / 32)); }

  // Adds the lines of `part`, whole lines of the log in their order (the
  // log's last may lack its line end). The text of each line whose number is
  // `wanted`'s next (ascending) goes to `texts`.
  void add(std::string_view part, const std::vector<int32_t>* wanted = nullptr,
           std::map<int32_t, std::string>* texts = nullptr) {
    size_t at = 0;
    std::string_view line;
    while (next_line(part, &at, &line)) {
      ++number_;
      if (wanted != nullptr && next_wanted_ < wanted->size() && (*wanted)[next_wanted_] == number_) {
        texts->emplace(number_, std::string(line));
        ++next_wanted_;
      }
      add_line(line);
    }
  }

 private:
  // (Inline: it runs for every line of the log.)
  [[gnu::always_inline]] void add_line(std::string_view line) {
    int64_t time;
    const char* why = nullptr;
    movement_fields fields;
    const movement_shape shape = read_movement_line(line, &fields);
    if (shape == movement_shape::not_movement || !stamps_.read(fields.stamp, &time)) {
      why = line.empty() ? "空の行" : "入退室の行ではありません";
    } else if (shape == movement_shape::no_label) {
      why = "入室・退室の印がありません";
    }
    if (why != nullptr) {
      skipped_->push_back({{origin::movement_log, number_}, why});
      return;
    }
    const line_ref here{origin::movement_log, number_};

    if (pending_) {
      pending_ = false;
      if (time < latest_ - clock_slack_) {
        log_->clock_backs.push_back({latest_line_, pending_line_});
        latest_ = pending_time_;
        latest_line_ = pending_line_;
      }
    }
    if (latest_ != INT64_MIN && time < latest_ - clock_slack_) {
      pending_ = true;
      pending_line_ = here;
      pending_time_ = time;
    } else if (time >= latest_) {
      latest_ = time;
      latest_line_ = here;
    }
    if (time > log_->last_time) log_->last_time = time;
    log_->movements.push_back({time, names_.person_of(log_, fields.name), here, shape == movement_shape::in});
  }

  int64_t clock_slack_;
  work_log* log_;
  std::vector<skipped_line>* skipped_;
  int32_t number_ = 0;
  size_t next_wanted_ = 0;
  int64_t latest_ = INT64_MIN;
  line_ref latest_line_{origin::movement_log, 0};
  // A line earlier than `latest_`, waiting for the next movement to say
  // whether it was written late or the clock was set back.
  bool pending_ = false;
  line_ref pending_line_{origin::movement_log, 0};
  int64_t pending_time_ = 0;
  stamp_reader stamps_;
  recent_names names_;
};

}  // namespace

void add_movements(std::string_view content, int64_t clock_slack, work_log* log,
                   std::vector<skipped_line>* skipped) {
  movement_adder adder(clock_slack, log, skipped);
  adder.expect(static_cast<int64_t>(content.size()));
  adder.add(content);
}

read_status read_movement_log(const char* path, int64_t clock_slack, const std::vector<int32_t>& wanted,
                              work_log* log, std::vector<skipped_line>* skipped,
                              std::map<int32_t, std::string>* texts) {
  data_store& store = data_files();
  std::string part;
  int64_t size = 0;
  const read_status found = store.read(path, 0, 0, &part, &size);
  if (found != read_status::done) return found;
  movement_adder adder(clock_slack, log, skipped);
  adder.expect(size);
  // A quarter of a megabyte at a time: the parts reuse one buffer, where
  // the whole log would take fresh pages for every 4 KiB of it.
  constexpr size_t part_size = 256 * 1024;
  part.reserve(part_size);
  std::string carried;  // the start of a line that runs on into the next part
  int64_t offset = 0;
  for (bool last = false; !last;) {
    const read_status read = store.read(path, offset, part_size, &part, nullptr);
    if (read != read_status::done) return read;
    offset += static_cast<int64_t>(part.size());
    last = part.size() < part_size;
    const std::string_view bytes(part);
    const size_t first_end = bytes.find('\n');
    if (first_end == std::string_view::npos) {
      carried.append(bytes);
      continue;
    }
    size_t from = 0;
    if (!carried.empty()) {
      carried.append(bytes.substr(0, first_end + 1));
      adder.add(carried, &wanted, texts);
      carried.clear();
      from = first_end + 1;
    }
    const size_t last_end = bytes.rfind('\n');
    adder.add(bytes.substr(from, last_end + 1 - from), &wanted, texts);
    carried.assign(bytes.substr(last_end + 1));
  }
  if (!carried.empty()) adder.add(carried, &wanted, texts);
  return read_status::done;
}
