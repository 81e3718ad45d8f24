// One copy of the program per data folder. The copy that works on the
// current folder holds the lock file portelia.lock there open and locked;
// the system gives the lock back when that copy ends, however it ends, so a
// copy that crashed never keeps the next one out.
#pragma once

#include "platform/win32/win32.h"

class data_folder_lock {
 public:
  // Claims the current folder: opens portelia.lock (created empty when
  // missing) and locks it. A folder where the file can not be opened (one
  // the person may only read) is worked on unlocked, as it always was.
  data_folder_lock();
  // Gives the folder back.
  ~data_folder_lock();
  data_folder_lock(const data_folder_lock&) = delete;
  data_folder_lock& operator=(const data_folder_lock&) = delete;

  // True when another copy of the program holds the folder; this copy then
  // holds nothing and must end without touching a file.
  bool held_by_another_copy() const { return held_by_another_; }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool held_by_another_ = false;
};

// The lock file's name, in the data folder.
extern const char* const data_folder_lock_name;
