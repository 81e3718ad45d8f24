// Starting another program, and the file the running program came from.
//
// Elsewhere than on Windows ShellExecuteA starts executable files only (no
// file associations, no search), and the program it starts is on its own:
// its own session, no descriptor of the caller's beyond standard input,
// output and error, and reaped by the caller's process when it ends, so it
// never stays behind as a zombie.
#pragma once
#include "platform/win32/win32_types.h"

// ShellExecuteA's results at or below 32: why the file could not be opened.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
#define ERROR_BAD_FORMAT 11L

// For GetModuleFileNameA.
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L

// Starts the executable file `file` (a path, used as given) with the words
// of `parameters` as its arguments, in the folder `directory` (null: the
// current folder), and returns at once without waiting for it. `operation`
// is null or "open"; `owner` and `show` are not used. Words are separated
// by blanks; a double-quoted part keeps its blanks and loses its quotes.
// Returns a value above 32 once the program runs, else SE_ERR_FNF (no such
// file or folder), SE_ERR_PNF (a part of a path is not a folder),
// SE_ERR_ACCESSDENIED (not executable, or a folder),
// ERROR_BAD_FORMAT (not a program this system runs), SE_ERR_NOASSOC
// (another operation) or SE_ERR_OOM (no memory or no process left).
HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                               LPCSTR directory, INT show);

// Writes the full path of the program file `module` stands for (null: the
// running program) into `name`, `size` bytes with the terminator, and
// returns its length. When it does not fit, writes what fits, terminated,
// returns `size` and sets ERROR_INSUFFICIENT_BUFFER. 0 with
// ERROR_MOD_NOT_FOUND for a handle that is no module instance of the
// program's (libraries from LoadLibraryA included).
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
