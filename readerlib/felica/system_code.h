// Matching a card's system code against the one a poll asks for.
#pragma once

#include <cstdint>

// True when `code` answers a poll for `asked`: each byte equal, or 0xFF in
// `asked` (any).
inline bool system_code_matches(uint16_t asked, uint16_t code) {
  const bool high = (asked >> 8) == 0xFF || (asked >> 8) == (code >> 8);
  const bool low = (asked & 0xFF) == 0xFF || (asked & 0xFF) == (code & 0xFF);
  return high && low;
}
