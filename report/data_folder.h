// Reading the clock's data folder (through the data store,
// formats/data_files.h), and the one write the report makes there: a
// correction line.
#pragma once
#include <string>
#include <vector>

#include "report/corrections.h"
#include "report/work_log.h"

// (The files' text is not kept: all that is needed of it is in `log`, and
// the movement log is as large as the rest of a close together.)
struct report_input {
  work_log log;
  std::vector<skipped_line> skipped;  // lines of any file that were not used
};

// Reads in_out.txt, idm_list.txt and corrections.txt of `folder` (the last
// two may be missing) and applies the corrections. Returns false with a
// message (UTF-8) naming the file when in_out.txt is missing or a file
// cannot be read.
bool read_data_folder(const std::string& folder, int64_t clock_slack, report_input* input, std::string* error);

// Reads every folder as read_data_folder does, each folder's corrections
// applied to its own lines, into one work log of one office: a name is one
// person in all of them, the rosters' names first (folder by folder), then
// the names found only in the logs. Each line reference says its folder by
// its index in `folders`, which the log keeps.
bool read_data_folders(const std::vector<std::string>& folders, int64_t clock_slack, report_input* input,
                       std::string* error);

enum class record_status { done, not_a_line, failed };

// Records correction `fix` (texts in Shift-JIS, without TAB, CR or LF) in
// `folder`'s corrections.txt at local civil time `now`, as one whole line
// (append_whole_line), into `line`. A void takes the text of the line it
// names from in_out.txt (or from corrections.txt for an undo). `not_a_line`
// when that line is not a movement (not a correction), `failed` when a file
// cannot be read or written; both with a message (UTF-8) and nothing written.
// The caller makes sure no other writer of the folder runs at the same time.
record_status record_correction(const std::string& folder, correction fix, int64_t now, std::string* line,
                                std::string* error);

// Appends `line` (one whole line with its CR LF) to the file at `path`,
// created when missing, in one write followed by fsync; when the file does
// not end in a line end, one is put before the line. Returns false with a
// message (UTF-8) when the line could not be written whole and synced; then
// the file is cut back to its former length.
bool append_whole_line(const std::string& path, const std::string& line, std::string* error);
