// Pairing one person's movements into stays. An in pairs with the next out
// when that out comes within the open-stay limit after the in and no other
// in comes between, however far past midnight and the day start; whatever
// does not pair is a stay with one end missing. Work days and flags are
// work_days.h's.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "report/work_log.h"

enum class stay_kind : uint8_t {
  paired,  // an in and its out
  no_out,  // an in with no out within the open-stay limit before the next in: a forgotten out
  open,    // the last in, with no out yet and the open-stay limit not passed at `now`
  no_in,   // an out while not in
};

struct stay {
  stay_kind kind;
  const movement* in;   // nullptr for no_in
  const movement* out;  // nullptr for no_out and open
};

// The work day a time belongs to under `day_starts` (seconds after midnight a
// work day begins).
inline int64_t work_day_of(int64_t time, int64_t day_starts) {
  const int64_t t = time - day_starts;
  return (t >= 0 ? t : t - 86399) / 86400;
}

// Appends the stays of `moves` (one person's, in time order, none voided) to
// `stays` in the order they close: an in left without its out closes when the
// next in or an unpaired out comes, the last one at the end. An out pairs
// when it comes at most `open_stay` seconds after the in. `now` (civil
// seconds) tells an in that may still pair (open) from a forgotten one. The
// stays point into `moves`.
void pair_stays(std::span<const movement> moves, int64_t open_stay, int64_t now, std::vector<stay>* stays);
// The same of movements given by address (the caller's order, not copied).
void pair_stays(std::span<const movement* const> moves, int64_t open_stay, int64_t now, std::vector<stay>* stays);
