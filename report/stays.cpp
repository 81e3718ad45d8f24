#include "report/stays.h"

namespace {

const movement* address_of(const movement& m) { return &m; }
const movement* address_of(const movement* m) { return m; }

template <typename Moves>
void pair_each(Moves moves, int64_t open_stay, int64_t now, std::vector<stay>* stays) {
  const movement* open = nullptr;
  // Whether a time is still within the open-stay limit of `m`; the
  // difference is taken unsigned so that `now` at INT64_MAX cannot overflow.
  auto within = [&](const movement* m, int64_t at) {
    return at <= m->at || static_cast<uint64_t>(at) - static_cast<uint64_t>(m->at) <= static_cast<uint64_t>(open_stay);
  };
  for (const auto& each : moves) {
    const movement* m = address_of(each);
    if (m->in) {
      if (open != nullptr) stays->push_back({stay_kind::no_out, open, nullptr});
      open = m;
      continue;
    }
    if (open != nullptr && within(open, m->at)) {
      stays->push_back({stay_kind::paired, open, m});
      open = nullptr;
      continue;
    }
    if (open != nullptr) stays->push_back({stay_kind::no_out, open, nullptr});
    open = nullptr;
    stays->push_back({stay_kind::no_in, nullptr, m});
  }
  if (open != nullptr) stays->push_back({within(open, now) ? stay_kind::open : stay_kind::no_out, open, nullptr});
}

}  // namespace

void pair_stays(std::span<const movement> moves, int64_t open_stay, int64_t now, std::vector<stay>* stays) {
  pair_each(moves, open_stay, now, stays);
}

void pair_stays(std::span<const movement* const> moves, int64_t open_stay, int64_t now, std::vector<stay>* stays) {
  pair_each(moves, open_stay, now, stays);
}
