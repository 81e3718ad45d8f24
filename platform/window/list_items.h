// The items of a list box: Shift-JIS strings in order, kept in chunks of a
// bounded size, so that an insert or delete anywhere moves at most one chunk,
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
  const std::string& at(size_t index) const;
  // Puts `text` before the item at `index` (at the end when index == size()).
  // REQUIRES: index <= size().
  void insert(size_t index, std::string text);
  // REQUIRES: index < size().
  void erase(size_t index);
  void clear();
  // Where `text` goes in a list kept in list_box_sorts_before order: before
  // the first item it sorts before, so after every item equal to it.
  size_t sorted_place(std::string_view text) const;
  // Every item, in order.
  std::vector<std::string> all() const;

 private:
  struct place {
    size_t chunk;
    size_t offset;
  };
  // The chunk holding `index` and the index's place in it; for index ==
  // size(), the end of the last chunk. Starts from the chunk found last.
  place locate(size_t index) const;
  size_t start_of(size_t chunk) const;

  std::vector<std::vector<std::string>> chunks_;  // none empty
  size_t size_ = 0;
  mutable size_t cursor_chunk_ = 0;  // the chunk found last, and its first index
  mutable size_t cursor_start_ = 0;
};

}  // namespace platform
