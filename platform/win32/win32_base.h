// The clocks and the last error: what every other part of the Win32 subset
// builds on (platform/base/ implements them).
#pragma once
#include "platform/win32/win32_types.h"

// ---- Clocks ----

// Holds the thread for the time given: no message is handled meanwhile.
void WINAPI Sleep(DWORD ms);
// Milliseconds of the monotonic clock (wraps after 49.7 days).
DWORD WINAPI GetTickCount();
uint64_t WINAPI GetTickCount64();
// The wall clock: 100-ns intervals since 1601-01-01 00:00 UTC.
void WINAPI GetSystemTimeAsFileTime(LPFILETIME time);

// ---- The last error ----

// The error code the latest failing call left (ERROR_* of win32_types.h).
// One value for the whole process: the program makes its calls from one
// thread.
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);
