#include "report/movement_lines.h"

#include <cstring>

#include "report/civil_time.h"

namespace {

constexpr std::string_view in_label = "in__\x93\xfc\x8e\xba";    // in__入室
constexpr std::string_view out_label = "out_\x91\xde\x8e\xba";   // out_退室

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
  const char* at = content.data();
  const char* const end = at + content.size();
  while (at < end) {
    const char* line_end = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (line_end == nullptr) line_end = end;
    std::string_view line(at, static_cast<size_t>(line_end - at));
    at = line_end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    int64_t time;
    const char* why = nullptr;
    bool in = false;
    if (line.size() < 30 || !stamps.read(line.substr(0, 19), &time) || line[19] != ' ' || line[28] != ' ') {
      why = line.empty() ? "空の行" : "入退室の行ではありません";
    } else {
      const std::string_view label = line.substr(20, 8);
      if (label == in_label) in = true;
      else if (label != out_label) why = "入室・退室の印がありません";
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
    log->movements.push_back({time, person_named(log, line.substr(29)), here, in});
  }
}
