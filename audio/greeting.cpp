#include "audio/greeting.h"

#include "clock/clock.h"

const char* greeting_for_hour(int64_t time) {
  std::tm local{};
  const int hour = local_time(time, &local) ? local.tm_hour : 0;
  if (hour < 11) return "oha";
  if (hour < 18) return "konni";
  return "konban";
}
