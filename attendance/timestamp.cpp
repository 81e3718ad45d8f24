#include "attendance/timestamp.h"

#include <cstring>

#include "clock/clock.h"
#include "formats/movement_log.h"

static_assert(static_cast<size_t>(timestamp_size) == stamp_size + 1);

void format_timestamp(int64_t time, char text[timestamp_size]) {
  std::tm local{};
  if (!local_time(time, &local)) {
    std::memcpy(text, "0000/00/00 00:00:00", timestamp_size);
    return;
  }
  write_stamp(local, text);
}
