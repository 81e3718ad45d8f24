// "The current time" for the card events and the sound: the system's wall
// clock as seconds since 1970-01-01 00:00 UTC, 64 bits wide.
#include "clock/clock.h"
#include "platform/win32/win32.h"

int64_t current_time() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return unix_seconds_of_filetime((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}
