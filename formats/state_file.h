// The presence state file of a card: "<IDm>_inf.txt" in the current folder,
// holding one line "state %d" CR LF (the nine bytes "state 0" CR LF for a card
// that is out). It is the record of presence that outlives a run; 0 is out,
// 1 is in, and any other integer is read as it stands. It is only ever
// replaced as a part of a record (attendance/record.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/data_store.h"

// Room for the name of a state file.
constexpr size_t state_file_name_size = 272;

// Puts the file name of the state file of `idm_text` into `name`
// (state_file_name_size bytes). Returns false when the IDm text is too long to
// name a file.
bool state_file_name(const char* idm_text, char* name);

// Reads the presence state from the state file of `idm_text` into `state`:
// the file must begin with "state", then optional white space and a decimal
// integer (optional sign, within 32 bits); anything after it is ignored. A
// file that does not begin so within its first 256 bytes reads as 0 (out).
// `missing` (state 0) when there is no such file; `failed`, leaving `state`
// alone, when it exists but cannot be read (or the IDm cannot name a file).
read_status state_read(const char* idm_text, int32_t* state);

// Reads the presence state from the state file at `path` (relative to the
// current folder or absolute: a card of another data folder) by the same
// rule as state_read.
read_status state_read_file(const char* path, int32_t* state);

// The content of a state file holding `state`: "state <state>" CR LF.
std::string state_line(int32_t state);
