// Open files behind handles: a table from handle to an owned descriptor.
// The table is the one process-wide record of this layer; each entry closes
// its descriptor when it leaves the table, so no path leaks one.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/win32/win32.h"

namespace {

class file_descriptor {
 public:
  explicit file_descriptor(int fd) : fd_(fd) {}
  ~file_descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  file_descriptor(const file_descriptor&) = delete;
  file_descriptor& operator=(const file_descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct file_table {
  std::mutex guard;
  std::unordered_map<uintptr_t, file_descriptor> open;
  uintptr_t next = 4;  // like Windows: multiples of 4, never 0 or -1
};

file_table& files() {
  static file_table table;
  return table;
}

DWORD error_of(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EWOULDBLOCK: return ERROR_LOCK_VIOLATION;
    case ENOLCK:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_INVALID_PARAMETER;
  }
}

// The descriptor behind `file`, or -1 with ERROR_INVALID_HANDLE. The caller
// holds the table's guard.
int descriptor_of(file_table& table, HANDLE file) {
  auto it = table.open.find(reinterpret_cast<uintptr_t>(file));
  if (it == table.open.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return it->second.get();
}

// TRUE for a system call's 0, else FALSE with the error set from errno.
BOOL succeeded(int result) {
  if (result == 0) return TRUE;
  SetLastError(error_of(errno));
  return FALSE;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD,
                          HANDLE) {
  int flags = O_CLOEXEC;
  const bool reads = (access & GENERIC_READ) != 0, writes = (access & GENERIC_WRITE) != 0;
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  bool known = name != nullptr;
  switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: known = false;
  }
  // Truncating needs write access, as on Windows.
  if (!known || ((flags & O_TRUNC) && !writes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Whether the file was there before, for ERROR_ALREADY_EXISTS.
  const bool existed = (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) && ::access(name, F_OK) == 0;
  const int fd = ::open(name, flags, 0666);
  if (fd < 0) {
    SetLastError(error_of(errno));
    return INVALID_HANDLE_VALUE;
  }
  file_table& table = files();
  std::lock_guard<std::mutex> hold(table.guard);
  const uintptr_t handle = table.next;
  table.next += 4;
  table.open.try_emplace(handle, fd);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
  return reinterpret_cast<HANDLE>(handle);
}

BOOL WINAPI LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD, DWORD, LPOVERLAPPED) {
  const int operation = (flags & LOCKFILE_EXCLUSIVE_LOCK) ? LOCK_EX : LOCK_SH;
  file_table& table = files();
  std::unique_lock<std::mutex> hold(table.guard);
  const int fd = descriptor_of(table, file);
  if (fd < 0) return FALSE;
  if (flags & LOCKFILE_FAIL_IMMEDIATELY) return succeeded(::flock(fd, operation | LOCK_NB));
  // A waiting lock must not hold the table: it waits on a duplicate, which
  // shares the handle's open file and so its lock.
  file_descriptor duplicate(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  hold.unlock();
  if (duplicate.get() < 0) return succeeded(-1);
  int result;
  do {
    result = ::flock(duplicate.get(), operation);
  } while (result != 0 && errno == EINTR);
  return succeeded(result);
}

BOOL WINAPI CloseHandle(HANDLE object) {
  file_table& table = files();
  std::lock_guard<std::mutex> hold(table.guard);
  if (table.open.erase(reinterpret_cast<uintptr_t>(object)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
