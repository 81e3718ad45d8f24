// Pairing alone: which movements make a stay, at the edges of the open-stay
// limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/stays.h"

namespace {

constexpr int64_t hour = 3600;
constexpr int64_t open_stay = 16 * hour;

movement in_at(int64_t at) { return {at, 0, {origin::movement_log, 0}, true}; }
movement out_at(int64_t at) { return {at, 0, {origin::movement_log, 0}, false}; }

// Each stay as its kind and the indexes of its ends in the moves, -1 for none.
std::string stays_of(const std::vector<movement>& moves, int64_t now, int64_t limit = open_stay) {
  std::vector<stay> stays;
  pair_stays(moves, limit, now, &stays);
  std::string text;
  for (const stay& s : stays) {
    static const char* const names[] = {"paired", "no_out", "open", "no_in"};
    const auto index = [&](const movement* m) { return m == nullptr ? -1L : static_cast<long>(m - moves.data()); };
    text += std::string(names[static_cast<int>(s.kind)]) + "(" + std::to_string(index(s.in)) + "," +
            std::to_string(index(s.out)) + ") ";
  }
  return text;
}

TEST(pair_stays, pairs_an_in_with_its_out_within_the_open_stay_limit) {
  const int64_t limit = 9 * hour + open_stay;  // of an in at 09:00
  const struct {
    const char* story;
    std::vector<movement> moves;
    int64_t now;
    std::string stays;
  } cases[] = {
      {"a plain stay", {in_at(9 * hour), out_at(18 * hour)}, INT64_MAX, "paired(0,1) "},
      {"a night shift 21:00-06:00 across midnight and the day start", {in_at(21 * hour), out_at(30 * hour)},
       INT64_MAX, "paired(0,1) "},
      {"an out exactly at the open-stay limit", {in_at(9 * hour), out_at(limit)}, INT64_MAX, "paired(0,1) "},
      {"an out one second past the open-stay limit", {in_at(9 * hour), out_at(limit + 1)}, INT64_MAX,
       "no_out(0,-1) no_in(-1,1) "},
      {"an in between: the first in had no out", {in_at(21 * hour), in_at(23 * hour), out_at(30 * hour)},
       INT64_MAX, "no_out(0,-1) paired(1,2) "},
      {"two outs", {in_at(9 * hour), out_at(12 * hour), out_at(18 * hour)}, INT64_MAX, "paired(0,1) no_in(-1,2) "},
      {"the last in, its limit not passed", {in_at(9 * hour)}, limit, "open(0,-1) "},
      {"the last in, its limit passed", {in_at(9 * hour)}, limit + 1, "no_out(0,-1) "},
      {"nothing", {}, INT64_MAX, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stays_of(c.moves, c.now), c.stays) << c.story;
}

TEST(pair_stays, a_person_limit_decides_for_that_person) {
  // A 24-hour shift pairs under a limit of 25 hours, and not under 16.
  const std::vector<movement> shift = {in_at(9 * hour), out_at(33 * hour)};
  EXPECT_EQ(stays_of(shift, INT64_MAX, 25 * hour), "paired(0,1) ");
  EXPECT_EQ(stays_of(shift, INT64_MAX, open_stay), "no_out(0,-1) no_in(-1,1) ");
}

}  // namespace
