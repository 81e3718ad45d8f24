#include "attendance/presence.h"

#include "attendance/event_line.h"
#include "attendance/open_stay.h"
#include "attendance/record.h"
#include "attendance/roster.h"
#include "attendance/timestamp.h"
#include "formats/data_files.h"
#include "formats/movement_log.h"
#include "formats/state_file.h"
#include "storage/data_store.h"

int32_t flipped_state(int32_t old_state) { return old_state % 2 == 0 ? 1 : 0; }

namespace {

// Whether the holder of entry `index`, who is in, left that stay open at
// `time`, into `*left_open`. The state file is replaced at every movement, so
// its time is the holder's last movement. false when that time cannot be
// had: the movement then fails as for a state file that cannot be read.
bool stay_left_open_at(int32_t index, int64_t time, bool* left_open) {
  *left_open = false;
  const int64_t limit = open_stay_of(roster.open_stay, roster.entries[index].name);
  if (limit == 0) return true;
  char name[state_file_name_size];
  if (!state_file_name(roster.entries[index].idm_text, name)) return false;
  int64_t last_movement = 0;
  const read_status found = data_files().modified(name, &last_movement);
  if (found == read_status::failed) return false;
  *left_open = found == read_status::done && stay_left_open(last_movement, time, limit);
  return true;
}

}  // namespace

int32_t record_movement(int32_t index, int64_t time, bool* reopened) {
  // A record left unfinished may change the state file: settle it first.
  if (!records_recover()) return movement_not_written;
  const char* idm_text = roster.entries[index].idm_text;
  int32_t old_state = 0;
  const read_status read = state_read(idm_text, &old_state);
  if (read == read_status::failed) return state_unreadable;
  bool arrival_again = false;
  if (old_state == 1 && !stay_left_open_at(index, time, &arrival_again)) return state_unreadable;
  const int32_t new_state = arrival_again ? 1 : flipped_state(old_state);
  char stamp[timestamp_size];
  format_timestamp(time, stamp);

  const record movement = {movement_log_name,
                           movement_line(stamp, new_state, roster.entries[index].name),
                           idm_text,
                           read == read_status::done,
                           old_state,
                           new_state};
  if (!record_write(movement)) return movement_not_written;
  roster.entries[index].state = new_state;
  if (reopened != nullptr) *reopened = arrival_again;
  event_line(roster.entries[index].name, stamp, new_state);
  return new_state;
}

void presence_list_fill(void (*add)(const char* name)) {
  // The state files are read a batch at a time and the batch's names passed
  // after: the list is then filled in stretches that the processor's caches
  // hold, where a file read between two names would have emptied them.
  constexpr int32_t batch = 4096;
  bool in[batch];
  for (int32_t first = 0; first < roster.count; first += batch) {
    const int32_t end = roster.count - first < batch ? roster.count : first + batch;
    for (int32_t i = first; i < end; ++i) {
      int32_t state = 0;
      in[i - first] = state_read(roster.entries[i].idm_text, &state) == read_status::done && state == 1;
    }
    for (int32_t i = first; i < end; ++i) {
      if (in[i - first]) add(roster.entries[i].name);
    }
  }
}
