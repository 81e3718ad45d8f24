#include "attendance/movement_log.h"

const char movement_log_name[] = "in_out.txt";

const char* direction_label(int32_t state) {
  return state == 0 ? "out_退室" : "in__入室";
}

std::string movement_line(const char* stamp, int32_t state, const char* name) {
  std::string line;
  line.reserve(64);
  line.append(stamp).append(" ").append(direction_label(state)).append(" ");
  return line.append(name).append("\r\n");
}
