// GetLastError and SetLastError: one value that every part of the subset
// (windows, files, resources) leaves its failures in.
#include "platform/win32/win32_base.h"

namespace {

DWORD last_error = 0;

}  // namespace

DWORD WINAPI GetLastError() { return last_error; }
void WINAPI SetLastError(DWORD error) { last_error = error; }
