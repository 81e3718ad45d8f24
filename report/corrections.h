// Corrections kept beside the movement log in corrections.txt, which the
// report applies and the log never sees. One line per correction, Shift-JIS,
// CR LF, fields separated by TAB:
//   <recorded at>  add   in|out  <YYYY/MM/DD hh:mm:ss>  <name>  <by>  <reason>
//   <recorded at>  void  <line number in in_out.txt>  <that line's text>  <by>  <reason>
//   <recorded at>  void  c<line number in corrections.txt>  <that line's text>  <by>  <reason>
// The voided line's text is kept so that a correction never hits another
// line than the one it was meant for (an undo keeps the TABs of the line it
// names; by and reason are always the last two fields, and no text but
// that one holds a TAB, CR or LF). The second form undoes an earlier
// correction (the file is only ever appended to): that correction counts
// nowhere, and an undo that is undone in turn lets it count again. Readers
// from before it skip such a line as not a correction.
#pragma once
#include <cstdint>
#include <map>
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
  // A voided line: of in_out.txt, or of corrections.txt (an undo).
  bool voids_correction = false;
  int32_t void_line = 0;
  std::string void_text;  // Shift-JIS, without its line end
  std::string by, reason;  // Shift-JIS
  std::string text;        // this line as read, without its line end (what an undo records)
};

// Reads every correction of `content`; lines that are not one go to `skipped`.
std::vector<correction> read_corrections(std::string_view content, std::vector<skipped_line>* skipped);

// Whether each of `corrections` (as read, in line order) counts: false for
// one undone by a later undo that counts itself. An undo whose line is not an
// earlier correction reading as recorded, or one already undone, changes
// nothing and goes to `unapplied`.
std::vector<bool> corrections_in_force(const std::vector<correction>& corrections,
                                       std::vector<skipped_line>* unapplied);

// Applies `corrections` to `log`: a voided line's movement is marked
// voided, an added movement is appended; undone ones and the undos
// themselves change nothing (corrections_in_force). Each change is noted in
// log->corrections. `voided_lines` holds the text (without its line end) of
// each line of in_out.txt that a void names and the file has. A void whose
// line is missing or reads otherwise than recorded changes nothing and goes
// to `unapplied`.
void apply_corrections(const std::vector<correction>& corrections, const std::map<int32_t, std::string>& voided_lines,
                       work_log* log, std::vector<skipped_line>* unapplied);

// The lines of in_out.txt that the voids of `corrections` name, ascending.
std::vector<int32_t> voided_line_numbers(const std::vector<correction>& corrections);

// The line of one correction recorded at `recorded_at`, CR LF included.
// REQUIRES: no TAB, CR or LF inside the texts.
std::string correction_line(const correction& c, int64_t recorded_at);

// The text of line `number` (from 1) of `content` without its line end;
// false when there is no such line.
bool line_of(std::string_view content, int32_t number, std::string_view* line);
