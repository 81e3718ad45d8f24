#include "app/data_folder_lock.h"

const char* const data_folder_lock_name = "portelia.lock";

data_folder_lock::data_folder_lock() {
  // Read access is enough to lock, so a lock file the person may not write
  // still works; the file is never written.
  file_ = CreateFileA(data_folder_lock_name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) return;
  OVERLAPPED whole_file{};
  if (LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole_file)) return;
  held_by_another_ = GetLastError() == ERROR_LOCK_VIOLATION;
  CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

data_folder_lock::~data_folder_lock() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}
