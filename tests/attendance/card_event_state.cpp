#include "tests/attendance/card_event_state.h"

#include <cstring>

#include "attendance/card_event.h"
#include "attendance/roster.h"

void reset_card_event_state() {
  roster_clear();
  roster.open_stay = open_stay_limits{};
  std::memset(last_idm, 0, sizeof last_idm);
  std::memset(event_text, 0, sizeof event_text);
  current_index = 0;
  repaint_pending = 0;
}
