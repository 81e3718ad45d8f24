#include "report/movement_lines.h"

#include "formats/data_files.h"
#include "formats/movement_log.h"
#include "report/civil_time.h"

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
    log->movements.push_back({time, person_named(log, fields.name), here, shape == movement_shape::in});
  }
}
