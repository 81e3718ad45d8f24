#include "attendance/record.h"

#include <cstdio>
#include <cstring>

#include "formats/state_file.h"
#include "storage/file_replace.h"
#include "storage/text_scan.h"

const char record_intent_name[] = "record.intent";

namespace {

// How far back a torn tail is looked for at a time.
constexpr size_t tail_chunk = 4096;

// The intent file: the fields of the record, an empty line, then the log
// line's bytes exactly.
//   card <IDm> CR LF  old <state>|none CR LF  new <state> CR LF
//   log <file> CR LF  at <log length before the line> CR LF  CR LF  <line>
struct intent {
  std::string idm_text;
  bool had_state = false;
  int32_t old_state = 0;
  int32_t new_state = 0;
  std::string log;
  int64_t at = 0;
  std::string line;
};

std::string format_intent(const record& r, int64_t at) {
  std::string text;
  text.append("card ").append(r.idm_text).append("\r\n");
  text.append("old ").append(r.had_state ? std::to_string(r.old_state) : "none").append("\r\n");
  text.append("new ").append(std::to_string(r.new_state)).append("\r\n");
  text.append("log ").append(r.log).append("\r\n");
  text.append("at ").append(std::to_string(at)).append("\r\n\r\n");
  return text.append(r.line);
}

// The value of the field line `key` at the front of `text`, which then moves
// past it; false when the front is not that field.
bool take_field(std::string_view* text, const char* key, std::string_view* value) {
  const size_t end = text->find("\r\n");
  const size_t key_size = std::strlen(key);
  if (end == std::string_view::npos || end <= key_size ||
      text->compare(0, key_size, key) != 0 || (*text)[key_size] != ' ') {
    return false;
  }
  *value = text->substr(key_size + 1, end - key_size - 1);
  text->remove_prefix(end + 2);
  return true;
}

bool take_number(std::string_view* text, const char* key, int64_t min, int64_t max,
                 int64_t* number) {
  std::string_view value;
  return take_field(text, key, &value) &&
         parse_decimal(value.data(), value.data() + value.size(), min, max, number);
}

bool parse_intent(std::string_view text, intent* found) {
  std::string_view value;
  int64_t number = 0;
  if (!take_field(&text, "card", &value)) return false;
  found->idm_text = value;
  if (!take_field(&text, "old", &value)) return false;
  found->had_state = value != "none";
  if (found->had_state) {
    if (!parse_decimal(value.data(), value.data() + value.size(), INT32_MIN, INT32_MAX, &number)) {
      return false;
    }
    found->old_state = static_cast<int32_t>(number);
  }
  if (!take_number(&text, "new", INT32_MIN, INT32_MAX, &number)) return false;
  found->new_state = static_cast<int32_t>(number);
  if (!take_field(&text, "log", &value)) return false;
  found->log = value;
  if (!take_number(&text, "at", 0, INT64_MAX, &found->at)) return false;
  if (text.compare(0, 2, "\r\n") != 0) return false;
  found->line = text.substr(2);
  return !found->line.empty();
}

// Puts the state file of `idm_text` back to what it held before a record:
// `state`, or no file when `existed` is false.
bool state_restore(const char* state_name, bool existed, int32_t state) {
  data_store& store = data_files();
  if (!existed) return store.remove(state_name) && store.sync_folder(state_name);
  const std::string line = state_line(state);
  return replace_file(store, state_name, staged_name(state_name).c_str(), line.data(), line.size());
}

// Whether the record's state file holds its new state: the commit is done.
// When the new state equals the old one the state file cannot tell, and the
// log's line decides.
bool state_committed(const intent& r, bool line_whole, read_status* status) {
  int32_t state = 0;
  *status = state_read(r.idm_text.c_str(), &state);
  if (r.had_state && r.old_state == r.new_state) return line_whole;
  return *status == read_status::done && state == r.new_state;
}

// Takes back what a record may have done, in the order that keeps a record
// undone by halves settled the same way by records_recover: the state file
// first, then the log's line. true when all of it is undone.
bool take_back(const intent& r, const char* state_name) {
  data_store& store = data_files();
  read_status status = read_status::done;
  if (state_committed(r, false, &status) &&
      !state_restore(state_name, r.had_state, r.old_state)) {
    return false;
  }
  if (status == read_status::failed) return false;
  std::string bytes;
  int64_t size = 0;
  const read_status log = store.read(r.log.c_str(), r.at, r.line.size(), &bytes, &size);
  if (log == read_status::failed) return false;
  if (log == read_status::done && size > r.at) {
    // Only what this record wrote is cut: a part of its line, or all of it.
    const bool ours = r.line.compare(0, bytes.size(), bytes) == 0 &&
                      size <= r.at + static_cast<int64_t>(r.line.size());
    if (ours && !(store.cut(r.log.c_str(), r.at) && store.sync(r.log.c_str()))) return false;
  }
  // A staged state is never used again; one that cannot be removed now is
  // staged over and renamed away by the card's next record.
  store.remove(staged_name(state_name).c_str());
  return true;
}

// Finishes a record whose state file holds its new state: the line and the
// state made durable. Where the state does not change, the log's line made
// the record and the state file may not have been replaced: it is replaced
// now, so that its time is the holder's last movement (presence.h).
bool finish(const intent& r, const char* state_name) {
  data_store& store = data_files();
  if (r.had_state && r.old_state == r.new_state) {
    return state_restore(state_name, true, r.new_state) && store.sync(r.log.c_str());
  }
  store.remove(staged_name(state_name).c_str());
  return store.sync(r.log.c_str()) && store.sync_folder(state_name);
}

// Cuts a last line without its line end off file `log`. Sets `length` to the
// file's length after. false when the file could not be read or cut.
bool cut_torn_tail(const char* log, int64_t* length) {
  data_store& store = data_files();
  std::string bytes;
  int64_t size = 0;
  const read_status status = store.read(log, 0, 0, &bytes, &size);
  if (status == read_status::missing) {
    *length = 0;
    return true;
  }
  if (status == read_status::failed) return false;
  int64_t end = size;
  while (end > 0) {
    const int64_t start = end > static_cast<int64_t>(tail_chunk) ? end - tail_chunk : 0;
    if (store.read(log, start, static_cast<size_t>(end - start), &bytes, nullptr) !=
        read_status::done) {
      return false;
    }
    const size_t line_end = bytes.rfind('\n');
    if (line_end != std::string::npos) {
      end = start + static_cast<int64_t>(line_end) + 1;
      break;
    }
    end = start;
  }
  if (end != size && !store.cut(log, end)) return false;
  *length = end;
  return true;
}

}  // namespace

bool records_recover() {
  data_store& store = data_files();
  std::string text;
  const read_status status = store.read(record_intent_name, 0, 1 << 20, &text, nullptr);
  if (status == read_status::missing) return true;
  if (status == read_status::failed) return false;
  intent r;
  char state_name[state_file_name_size];
  if (!parse_intent(text, &r) || !state_file_name(r.idm_text.c_str(), state_name)) {
    // Not one the clock wrote (it commits an intent whole): nothing to settle.
    return store.remove(record_intent_name);
  }
  std::string bytes;
  const read_status log = store.read(r.log.c_str(), r.at, r.line.size(), &bytes, nullptr);
  if (log == read_status::failed) return false;
  read_status state = read_status::done;
  const bool committed = state_committed(r, log == read_status::done && bytes == r.line, &state);
  if (state == read_status::failed) return false;
  const bool settled = committed ? finish(r, state_name) : take_back(r, state_name);
  return settled && store.remove(record_intent_name);
}

void leftovers_remove() { data_files().remove(staged_name(record_intent_name).c_str()); }

bool record_write(const record& r) {
  if (!records_recover()) return false;
  data_store& store = data_files();
  char state_name[state_file_name_size];
  if (!state_file_name(r.idm_text, state_name)) return false;
  int64_t at = 0;
  if (!cut_torn_tail(r.log, &at)) return false;

  // The intent is durable before either file changes, so that whatever
  // happens next, records_recover knows what to finish or take back.
  const std::string described = format_intent(r, at);
  const std::string intent_staged = staged_name(record_intent_name);
  if (!replace_file(store, record_intent_name, intent_staged.c_str(), described.data(),
                    described.size())) {
    store.remove(record_intent_name);
    return false;
  }
  intent written;
  parse_intent(described, &written);

  const std::string staged = staged_name(state_name);
  const std::string line = state_line(r.new_state);
  const bool whole = store.stage(staged.c_str(), line.data(), line.size()) &&
                     store.append(r.log, r.line.data(), r.line.size()) == at &&
                     store.sync(r.log) && store.commit(staged.c_str(), state_name) &&
                     store.sync_folder(state_name);
  if (!whole) {
    // Taken back now when the system lets it; else the intent stays for the
    // next records_recover, which the log's tail tells what to do.
    if (take_back(written, state_name)) store.remove(record_intent_name);
    return false;
  }
  // Finished: an intent that cannot be removed is finished again, harmlessly.
  store.remove(record_intent_name);
  return true;
}
