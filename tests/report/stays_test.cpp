// Pairing alone: which movements make a stay, at the edges of the work day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/stays.h"

namespace {

constexpr int64_t hour = 3600;
constexpr int64_t day_starts = 5 * hour;

movement in_at(int64_t at) { return {at, 0, {origin::movement_log, 0}, true}; }
movement out_at(int64_t at) { return {at, 0, {origin::movement_log, 0}, false}; }

// Each stay as its kind and the indexes of its ends in the moves, -1 for none.
std::string stays_of(const std::vector<movement>& moves, int64_t now) {
  std::vector<stay> stays;
  pair_stays(moves, day_starts, now, &stays);
  std::string text;
  for (const stay& s : stays) {
    static const char* const names[] = {"paired", "no_out", "open", "no_in"};
    const auto index = [&](const movement* m) { return m == nullptr ? -1L : static_cast<long>(m - moves.data()); };
    text += std::string(names[static_cast<int>(s.kind)]) + "(" + std::to_string(index(s.in)) + "," +
            std::to_string(index(s.out)) + ") ";
  }
  return text;
}

TEST(pair_stays, pairs_an_in_with_its_out_before_the_next_day_change) {
  const int64_t next_change = 86400 + day_starts;  // after an in on day 0
  const struct {
    const char* story;
    std::vector<movement> moves;
    int64_t now;
    std::string stays;
  } cases[] = {
      {"a plain stay", {in_at(9 * hour), out_at(18 * hour)}, INT64_MAX, "paired(0,1) "},
      {"an out one second before the day change", {in_at(9 * hour), out_at(next_change - 1)}, INT64_MAX,
       "paired(0,1) "},
      {"an out at the day change", {in_at(9 * hour), out_at(next_change)}, INT64_MAX, "no_out(0,-1) no_in(-1,1) "},
      {"two ins", {in_at(9 * hour), in_at(10 * hour), out_at(18 * hour)}, INT64_MAX, "no_out(0,-1) paired(1,2) "},
      {"two outs", {in_at(9 * hour), out_at(12 * hour), out_at(18 * hour)}, INT64_MAX, "paired(0,1) no_in(-1,2) "},
      {"the last in, its day going on", {in_at(9 * hour)}, next_change - 1, "open(0,-1) "},
      {"the last in, its day over", {in_at(9 * hour)}, next_change, "no_out(0,-1) "},
      {"nothing", {}, INT64_MAX, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stays_of(c.moves, c.now), c.stays) << c.story;
}

}  // namespace
