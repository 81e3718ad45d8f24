// The emulated reader's file: where the emulated reader keeps its state, and
// reading and replacing it through the data store. "Reader attached" means
// the file exists.
#pragma once

#include <optional>
#include <string>

#include "readerlib/backends/emulated/emulated_card.h"

// $PORTELIA_EMULATED_READER when set; else portelia-reader.state under
// $XDG_RUNTIME_DIR when set; else portelia-reader-<uid>.state in $TMPDIR
// (or /tmp).
std::string emulated_reader_path();

// True when the file exists.
bool emulated_reader_attached(const std::string& path);

// The whole text of the file, or nullopt when it is missing or can not
// be read.
std::optional<std::string> read_emulated_reader_text(const std::string& path);

// The state in the file, or nullopt when it is missing, unreadable or not a
// valid state (then `error`, if given, says why).
std::optional<emulated_reader> load_emulated_reader(const std::string& path, std::string* error);

// One look at the file: `attached` says whether it exists; the state in it
// as load_emulated_reader gives it.
std::optional<emulated_reader> look_at_emulated_reader(const std::string& path, bool* attached);

// Replaces the file with `state` atomically and durably (replace_file): a
// reader sees the old state or the new one, never part of one. False, with the old file untouched and
// `error` set, when it can not be written.
bool save_emulated_reader(const std::string& path, const emulated_reader& state, std::string* error);

// Removes the file (detaches the reader); true when it is gone.
bool remove_emulated_reader(const std::string& path, std::string* error);
