// The items of a list box: Shift-JIS strings in order, kept in chunks of a
// bounded size with the index each chunk starts at, so that an insert or
// delete anywhere moves at most one chunk's items and counts the chunks on,
// and reading item after item (as LB_GETTEXT in a loop does) costs about what
// reading an array does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class list_items {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // REQUIRES: index < size().
  const std::string& at(size_t index) const {
    // Reading on in the chunk found last needs no search.
    const size_t c = cursor_;
    if (c < chunks_.size() && index - starts_[c] < chunks_[c].size()) return chunks_[c][index - starts_[c]];
    const place p = locate(index);
    return chunks_[p.chunk][p.offset];
  }
  // Puts `text` before the item at `index` (at the end when index == size()).
  // REQUIRES: index <= size().
  void insert(size_t index, std::string text);
  // REQUIRES: index < size().
  void erase(size_t index);
  void clear();
  // Where `text` goes in a list kept in list_box_sorts_before order: after
  // every item it does not go before.
  size_t sorted_place(std::string_view text) const;
  // Every item, in order.
  std::vector<std::string> all() const;

 private:
  struct place {
    size_t chunk;
    size_t offset;
  };
  // The chunk holding `index` and the index's place in it; for index ==
  // size(), the end of the last chunk. Looks at the chunk found last first.
  place locate(size_t index) const;
  // Adds `step` to the start of every chunk after `chunk`.
  void shift_starts_after(size_t chunk, std::ptrdiff_t step);

  std::vector<std::vector<std::string>> chunks_;  // none empty
  std::vector<size_t> starts_;                    // the index of each chunk's first item
  size_t size_ = 0;
  mutable size_t cursor_ = 0;  // the chunk found last
};

}  // namespace platform
