// Lines of the data files as the clock writes them: Shift-JIS, CR LF.
#pragma once

#include <cstdint>
#include <string>

#include "formats/movement_log.h"  // the movement labels in_label and out_label

// Seconds since 1970 as the clock stamps them, "YYYY/MM/DD HH:MM:SS" in UTC
// (tests run the clock with TZ=UTC0).
std::string stamp_utc(int64_t unix_seconds);

// A line of idm_list.txt: "IDM TIME NAME\r\n".
std::string roster_line(const std::string& idm, int64_t time, const std::string& name);
// A line of in_out.txt: "YYYY/MM/DD HH:MM:SS LABEL NAME\r\n", stamped in UTC.
std::string log_line(int64_t time, const std::string& label, const std::string& name);
