#include "formats/movement_log.h"

#include <cstdio>
#include <cstring>

static_assert(sizeof in_label - 1 == label_size && sizeof out_label - 1 == label_size);

void write_stamp(const std::tm& local, char* text) {
  const int year = 2000 + ((local.tm_year + 1900) % 100 + 100) % 100;
  // The fields of a broken-down time fit their two digits; the roomy buffer
  // only keeps the compiler from having to know that.
  char printed[64];
  std::snprintf(printed, sizeof printed, "%04d/%02d/%02d %02d:%02d:%02d", year,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
  std::memcpy(text, printed, stamp_size);
  text[stamp_size] = '\0';
}

const char* direction_label(int32_t state) {
  return state == 0 ? out_label : in_label;
}

std::string movement_line(const char* stamp, int32_t state, const char* name) {
  std::string line;
  line.reserve(64);
  line.append(stamp).append(" ").append(direction_label(state)).append(" ");
  return line.append(name).append("\r\n");
}

movement_shape read_movement_line(std::string_view line, movement_fields* fields) {
  // A name of at least one byte: 19 + 1 + 8 + 1 + 1.
  if (line.size() < stamp_size + label_size + 3 || line[stamp_size] != ' ' ||
      line[stamp_size + 1 + label_size] != ' ') {
    return movement_shape::not_movement;
  }
  fields->stamp = line.substr(0, stamp_size);
  fields->name = line.substr(stamp_size + label_size + 2);
  const std::string_view label = line.substr(stamp_size + 1, label_size);
  if (label == std::string_view(in_label, label_size)) return movement_shape::in;
  if (label == std::string_view(out_label, label_size)) return movement_shape::out;
  return movement_shape::no_label;
}
