// A record of the clock: one line appended to a log file (the movement log
// in_out.txt, or the roster idm_list.txt) together with the replacement of one
// card's state file. After a failure, a crash at any instant or a power cut
// the record is whole or absent: both files changed, or neither. The design
// is in README.md ("Records that survive a crash").
#pragma once
#include <cstdint>
#include <string>

struct record {
  const char* log;       // the file the line goes to
  std::string line;      // the whole line, its CR LF included
  const char* idm_text;  // the card whose state file is replaced
  bool had_state;        // its state file existed before
  int32_t old_state;     // what it held then (when it existed)
  int32_t new_state;     // what it holds after
};

// The file a record in progress is described in while it is being written.
extern const char record_intent_name[];

// Writes record `r` and makes it durable. true once both files hold it for
// good; false when a step failed: then neither file has changed (as far as
// the system lets the changes be taken back; what it does not, the next
// records_recover settles). A record left unfinished before is settled first;
// false, writing nothing, when that cannot be done.
bool record_write(const record& r);

// Settles a record left unfinished by a crash, a power cut or a failure that
// could not be taken back: finished when its state file holds the new state
// (the last change a record makes), taken back otherwise. Idempotent. true
// when none is left.
bool records_recover();

// Removes a staged intent ("record.intent.tmp") that a crash left before it
// was put in place: call after records_recover, at start-up. A record's
// staged state file is removed by settling its intent (records_recover), so
// the folder is never listed for leftovers.
void leftovers_remove();
