// Corrections kept beside the movement log in corrections.txt, which the
// report applies and the log never sees. One line per correction, Shift-JIS,
// CR LF, fields separated by TAB:
//   <recorded at>  add   in|out  <YYYY/MM/DD hh:mm:ss>  <name>  <by>  <reason>
//   <recorded at>  void  <line number in in_out.txt>  <that line's text>  <by>  <reason>
// The voided line's text is kept so that a correction never hits another
// line than the one it was meant for.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/work_log.h"

struct correction {
  line_ref where{origin::corrections, 0};
  bool add = true;
  // An added movement.
  bool in = true;
  int64_t at = 0;
  std::string name;  // Shift-JIS
  // A voided line.
  int32_t void_line = 0;
  std::string void_text;  // Shift-JIS, without its line end
  std::string by, reason;  // Shift-JIS
};

// Reads every correction of `content`; lines that are not one go to `skipped`.
std::vector<correction> read_corrections(std::string_view content, std::vector<skipped_line>* skipped);

// Applies `corrections` to `log`, whose movements were read from
// `movement_log` (the content of in_out.txt): a voided line's movement is
// marked voided, an added movement is appended. Each
// change is noted in log->corrections. A void whose line is missing or reads
// otherwise than recorded changes nothing and goes to `unapplied`.
void apply_corrections(const std::vector<correction>& corrections, std::string_view movement_log,
                       work_log* log, std::vector<skipped_line>* unapplied);

// The line of one correction recorded at `recorded_at`, CR LF included.
// REQUIRES: no TAB, CR or LF inside the texts.
std::string correction_line(const correction& c, int64_t recorded_at);

// The text of line `number` (from 1) of `content` without its line end;
// false when there is no such line.
bool line_of(std::string_view content, int32_t number, std::string_view* line);
