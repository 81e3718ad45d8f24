#include "attendance/roster_index.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace {

constexpr int32_t empty_slot = -1;

size_t hash_of(const char* idm_text) {
  return std::hash<std::string_view>{}(std::string_view(idm_text));
}

// Puts entry `number` in its slot, unless an entry with the same IDm text is
// there already: entries are added in order, so the earlier one stays.
void insert(roster_index& index, const roster_list& list, int32_t number) {
  const char* idm_text = list.entries[number].idm_text;
  const size_t mask = index.slots.size() - 1;
  for (size_t slot = hash_of(idm_text) & mask;; slot = (slot + 1) & mask) {
    const int32_t held = index.slots[slot];
    if (held == empty_slot) {
      index.slots[slot] = number;
      return;
    }
    if (std::strcmp(list.entries[held].idm_text, idm_text) == 0) return;
  }
}

// Keeps at least half the slots empty, so that a search ends soon.
void make_room(roster_index& index, const roster_list& list, int32_t entries) {
  size_t size = index.slots.empty() ? 64 : index.slots.size();
  while (size < 2 * static_cast<size_t>(entries)) size *= 2;
  if (size == index.slots.size()) return;
  index.slots.assign(size, empty_slot);
  for (int32_t number = 0; number < index.indexed; ++number) insert(index, list, number);
}

}  // namespace

int32_t roster_index_find(roster_index& index, const roster_list& list, const char* idm_text) {
  if (list.count < index.indexed) {
    index.slots.clear();
    index.indexed = 0;
  }
  if (list.count > index.indexed || index.slots.empty()) {
    make_room(index, list, list.count);
    for (; index.indexed < list.count; ++index.indexed) insert(index, list, index.indexed);
  }
  const size_t mask = index.slots.size() - 1;
  for (size_t slot = hash_of(idm_text) & mask;; slot = (slot + 1) & mask) {
    const int32_t held = index.slots[slot];
    if (held == empty_slot) return list.count;
    if (std::strcmp(list.entries[held].idm_text, idm_text) == 0) return held;
  }
}
