// Who presents a card when, in a simulated stretch of work.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

// `events` picks among `people` card holders drawn from a generator seeded
// with `seed`: never the same card twice in a row (the clock would not count
// it again).
inline std::vector<int> random_card_order(size_t people, int events, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<int> order;
  for (int i = 0; i < events; ++i) {
    int who;
    do who = static_cast<int>(random() % people);
    while (!order.empty() && who == order.back());
    order.push_back(who);
  }
  return order;
}
