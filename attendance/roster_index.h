// Finding a card in the roster without reading every entry: a hash table of
// entry numbers keyed by the entries' IDm texts.
#pragma once
#include <cstdint>
#include <vector>

#include "attendance/roster.h"

struct roster_index {
  std::vector<int32_t> slots;  // entry numbers, -1 where empty; a power of two long
  int32_t indexed = 0;         // entries 0 to indexed - 1 are in `slots`
};

// Brings `index` up to date with `list` (adds the entries appended since
// the last call; starts again when `list` holds fewer than that), then
// returns the first entry whose IDm text equals `idm_text` byte for byte,
// or list.count when none does.
int32_t roster_index_find(roster_index& index, const roster_list& list, const char* idm_text);
