#include "report/stays.h"

void pair_stays(std::span<const movement> moves, int64_t day_starts, int64_t now, std::vector<stay>* stays) {
  const movement* open = nullptr;
  auto next_change = [&](const movement* m) { return (work_day_of(m->at, day_starts) + 1) * 86400 + day_starts; };
  for (const movement& each : moves) {
    const movement* m = &each;
    if (m->in) {
      if (open != nullptr) stays->push_back({stay_kind::no_out, open, nullptr});
      open = m;
      continue;
    }
    if (open != nullptr && m->at < next_change(open)) {
      stays->push_back({stay_kind::paired, open, m});
      open = nullptr;
      continue;
    }
    if (open != nullptr) stays->push_back({stay_kind::no_out, open, nullptr});
    open = nullptr;
    stays->push_back({stay_kind::no_in, nullptr, m});
  }
  if (open != nullptr) stays->push_back({now < next_change(open) ? stay_kind::open : stay_kind::no_out, open, nullptr});
}
