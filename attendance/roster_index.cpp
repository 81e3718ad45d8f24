#include "attendance/roster_index.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace {

constexpr int32_t empty_slot = -1;

size_t hash_of(const char* idm_text) {
  return std::hash<std::string_view>{}(std::string_view(idm_text));
}

// The slot that holds the entry whose IDm text is `idm_text`, or the empty
// slot where a search for it ends.
size_t slot_of(const roster_index& index, const roster_list& list, const char* idm_text) {
  const size_t mask = index.slots.size() - 1;
  size_t slot = hash_of(idm_text) & mask;
  while (index.slots[slot] != empty_slot && std::strcmp(list.entries[index.slots[slot]].idm_text, idm_text) != 0) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

// Puts entry `number` in its slot, unless an entry with the same IDm text is
// there already: entries are added in order, so the earlier one stays.
void insert(roster_index& index, const roster_list& list, int32_t number) {
  const size_t slot = slot_of(index, list, list.entries[number].idm_text);
  if (index.slots[slot] == empty_slot) index.slots[slot] = number;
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
  const int32_t held = index.slots[slot_of(index, list, idm_text)];
  return held == empty_slot ? list.count : held;
}
