// The clock's data files by name, how their bytes split into lines, and
// reading one whole through the data store (storage/data_store.h).
//
// Every data file is Shift-JIS text of lines. A line ends at LF; one CR just
// before it belongs to the line end, not the line (the clock writes CR LF, and
// a bare LF reads the same). A last line without a line end is a line; nothing
// after the last LF is not. Within a line, white space is exactly the bytes
// that is_blank_byte (storage/text_scan.h) names, so a Shift-JIS character
// never splits a field. An empty line carries nothing: every reader passes it
// by.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "storage/data_store.h"

extern const char roster_file_name[];       // "idm_list.txt", roster_line.h
extern const char movement_log_name[];      // "in_out.txt", movement_log.h
extern const char corrections_file_name[];  // "corrections.txt", written by the report only
extern const char settings_file_name[];     // "portelia.ini", month_settings.h
// The state files are named after their card: state_file.h.

// The path of the data file `name` in `folder` ("" being the current folder,
// where the clock works).
std::string data_file_path(const std::string& folder, const char* name);

// Takes the line that starts at byte `*at` of `content`, without its line end,
// into `line` and moves `*at` past that line end. false, leaving both alone,
// when no line starts there.
inline bool next_line(std::string_view content, size_t* at, std::string_view* line) {
  if (*at >= content.size()) return false;
  const char* from = content.data() + *at;
  const size_t left = content.size() - *at;
  const void* lf = std::memchr(from, '\n', left);
  const size_t size = lf == nullptr ? left : static_cast<size_t>(static_cast<const char*>(lf) - from);
  *at += size + 1;
  *line = std::string_view(from, size);
  if (size > 0 && from[size - 1] == '\r') line->remove_suffix(1);
  return true;
}

// Reads the whole of the data file at `name` (a path) through the store into
// `content`. `missing` when there is no such file; `failed` when it cannot be
// read, with errno from the failed system call.
read_status read_data_file(const char* name, std::string* content);
