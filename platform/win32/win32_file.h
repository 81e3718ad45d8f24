// Files opened as handles and locked: the subset of the Win32 file API that
// the program uses to keep one copy of itself per data folder.
//
// Elsewhere than on Windows a file handle is an open file descriptor (closed
// on exec) and a lock is flock(2) on it: held by that one open file, in this
// process and against every other, and given back when the handle is closed
// or the process ends, however it ends.
#pragma once
#include "platform/win32/win32_types.h"

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_NORMAL 0x00000080

#define LOCKFILE_FAIL_IMMEDIATELY 0x00000001
#define LOCKFILE_EXCLUSIVE_LOCK 0x00000002

#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_ALREADY_EXISTS 183L

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Where an asynchronous operation starts; LockFileEx reads none of it here.
typedef struct _OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

// Opens or creates the file at `name` (used as given) for `access`
// (GENERIC_READ and/or GENERIC_WRITE) as `disposition` says: CREATE_NEW,
// CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS or TRUNCATE_EXISTING. Returns its
// handle, to be given back with CloseHandle, or INVALID_HANDLE_VALUE with
// GetLastError() telling why (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED, ERROR_FILE_EXISTS, ERROR_INVALID_PARAMETER). An
// existing file opened with OPEN_ALWAYS or CREATE_ALWAYS leaves
// ERROR_ALREADY_EXISTS, a new one 0. Sharing modes are not enforced;
// `security`, `flags` (attributes) and `template_file` are not used.
HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE template_file);

// Locks the open `file` for this handle: exclusive with
// LOCKFILE_EXCLUSIVE_LOCK, else shared. Here the lock covers the whole file,
// whatever range is given. With LOCKFILE_FAIL_IMMEDIATELY a lock held
// through another handle gives FALSE and ERROR_LOCK_VIOLATION at once;
// without it the call waits for the lock. FALSE and ERROR_INVALID_HANDLE for
// a handle that is not open, ERROR_NOT_SUPPORTED where the file system
// locks nothing.
BOOL WINAPI LockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD bytes_low, DWORD bytes_high,
                       LPOVERLAPPED overlapped);

// Closes a handle from CreateFileA, giving back its locks. FALSE and
// ERROR_INVALID_HANDLE for a handle that is not open.
BOOL WINAPI CloseHandle(HANDLE object);
