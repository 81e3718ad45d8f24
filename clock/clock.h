// The program's time: "the current time" and its local break-down. A port
// of its own below attendance/ and audio/, which both ask for the time; the
// program shell (app/) defines it.
// Seconds since 1970-01-01 00:00 UTC, 64-bit so that dates after 2038 stay
// right.
#pragma once
#include <cstdint>
#include <ctime>

// Defined by the program shell (app/) from the system clock, and by tests
// with a clock they set. The card tick takes it once per tick.
int64_t current_time();

// Seconds since 1970 of a Windows FILETIME: `intervals` of 100 ns since
// 1601-01-01 00:00 UTC, as the system's clock and its file times give them.
constexpr int64_t unix_seconds_of_filetime(uint64_t intervals) {
  constexpr int64_t seconds_from_1601_to_1970 = 11644473600LL;
  return static_cast<int64_t>(intervals / 10000000ULL) - seconds_from_1601_to_1970;
}

// Breaks `time` down into local time; false when the system cannot (a time
// beyond its time_t, or beyond what its calendar holds).
inline bool local_time(int64_t time, std::tm* local) {
  const auto value = static_cast<std::time_t>(time);
  if (static_cast<int64_t>(value) != time) return false;
  *local = std::tm{};
#ifdef _WIN32
  return localtime_s(local, &value) == 0;
#else
  return localtime_r(&value, local) != nullptr;
#endif
}
