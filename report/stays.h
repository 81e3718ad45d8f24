// Pairing one person's movements into stays. An in pairs with the next out
// when that out comes before the next day change after the in (the start of
// the work day following the in's) and no other in comes between; whatever
// does not pair is a stay with one end missing. Work days and flags are
// work_days.h's.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "report/work_log.h"

enum class stay_kind : uint8_t {
  paired,  // an in and its out
  no_out,  // an in with no out before the next in or the day change: a forgotten out
  open,    // the last in, with no out yet and its day not over at `now`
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
// next in or an unpaired out comes, the last one at the end. `now` (civil
// seconds) tells an in whose day is still going on (open) from a forgotten
// one. The stays point into `moves`.
void pair_stays(std::span<const movement> moves, int64_t day_starts, int64_t now, std::vector<stay>* stays);
