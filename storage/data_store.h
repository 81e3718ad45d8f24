// Everything the program asks of the file system for its data files (the
// roster, the state files, the movement log, sound.ini, the record intent)
// and for the emulated reader's file, and nothing else. The real system sits
// behind it (posix_store.cpp, windows_store.cpp); a test puts a store of its
// own in front of it, forwarding every call and breaking the ones it chooses.
//
// Names are paths, relative to the current folder or absolute, passed to the
// system as they are. No call holds the caller longer than the system call it
// makes; none is retried.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum class read_status { done, missing, failed };

class data_store {
 public:
  data_store() = default;
  data_store(const data_store&) = delete;
  data_store& operator=(const data_store&) = delete;
  virtual ~data_store() = default;

  // Reads at most `max` bytes of file `name` from byte `offset` into `bytes`
  // and, when `size` is given, the file's whole length into it. `missing`
  // when no file has the name; `failed` when it exists but cannot be read.
  virtual read_status read(const char* name, int64_t offset, size_t max, std::string* bytes,
                           int64_t* size) = 0;

  // Appends `size` bytes to file `name` (created when missing) in one write.
  // Returns the file's length before them, or -1 when they were not written
  // whole; a part of them may then have reached the file. Not synced.
  virtual int64_t append(const char* name, const char* bytes, size_t size) = 0;

  // Cuts file `name` back to `length` bytes. false when it could not be cut.
  // Not synced.
  virtual bool cut(const char* name, int64_t length) = 0;

  // Writes `size` bytes as the whole content of file `staged` (created or
  // emptied first) and syncs it. false, with `staged` removed, when they were
  // not written and synced whole.
  virtual bool stage(const char* staged, const char* bytes, size_t size) = 0;

  // Puts file `staged` in place of file `name` in one rename, replacing it:
  // `name` then holds its old or its new content, never a part. false when
  // the rename failed; both files are then as they were. The folder is not
  // synced.
  virtual bool commit(const char* staged, const char* name) = 0;

  // Makes what was written to file `name` durable. false when it failed.
  virtual bool sync(const char* name) = 0;

  // Makes the names in the folder holding file `name` durable (the commits,
  // creations and removals done in it). false when it failed.
  virtual bool sync_folder(const char* name) = 0;

  // Removes file `name`. true when it is gone, missing before included.
  virtual bool remove(const char* name) = 0;

  // Puts the time file `name` was last written (its content written or
  // replaced by a commit), in seconds since 1970-01-01 00:00 UTC, into
  // `seconds`. `missing` when no file has the name; `failed` when it exists
  // but its time cannot be had.
  virtual read_status modified(const char* name, int64_t* seconds) = 0;
};

// The store every data file goes through: the system's own unless a test has
// put another in front (set_data_store; nullptr puts the system's back).
data_store& data_files();
void set_data_store(data_store* store);

// The system's own store.
data_store& system_store();
