#include "platform/window/list_items.h"

#include <algorithm>
#include <iterator>

#include "platform/window/list_box_order.h"

namespace platform {
namespace {

// A chunk that grows past this is split in two: an insert moves at most this
// many strings, and a list of 100,000 items has a few thousand chunks, whose
// starts a change counts on in one pass over an array.
constexpr size_t chunk_limit = 64;

}  // namespace

list_items::place list_items::locate(size_t index) const {
  if (chunks_.empty()) return {0, 0};
  if (index == size_) return {chunks_.size() - 1, chunks_.back().size()};
  size_t c = cursor_ < chunks_.size() ? cursor_ : 0;
  if (index < starts_[c] || index >= starts_[c] + chunks_[c].size()) {
    if (c + 1 < chunks_.size() && index >= starts_[c + 1] && index < starts_[c + 1] + chunks_[c + 1].size()) {
      ++c;  // reading on into the next chunk
    } else {
      c = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), index) - starts_.begin()) - 1;
    }
  }
  cursor_ = c;
  return {c, index - starts_[c]};
}

void list_items::shift_starts_after(size_t chunk, std::ptrdiff_t step) {
  for (size_t c = chunk + 1; c < starts_.size(); ++c) starts_[c] += static_cast<size_t>(step);
}

void list_items::insert(size_t index, std::string text) {
  if (chunks_.empty()) {
    chunks_.emplace_back();
    starts_.push_back(0);
  }
  const place p = locate(index);
  std::vector<std::string>& chunk = chunks_[p.chunk];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(p.offset), std::move(text));
  ++size_;
  shift_starts_after(p.chunk, 1);
  if (chunk.size() > chunk_limit) {
    std::vector<std::string> second(std::make_move_iterator(chunk.begin() + chunk_limit / 2),
                                    std::make_move_iterator(chunk.end()));
    chunk.resize(chunk_limit / 2);
    const auto after = static_cast<std::ptrdiff_t>(p.chunk) + 1;
    starts_.insert(starts_.begin() + after, starts_[p.chunk] + chunk_limit / 2);
    chunks_.insert(chunks_.begin() + after, std::move(second));
  }
}

void list_items::erase(size_t index) {
  const place p = locate(index);
  std::vector<std::string>& chunk = chunks_[p.chunk];
  chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(p.offset));
  --size_;
  shift_starts_after(p.chunk, -1);
  const auto at = static_cast<std::ptrdiff_t>(p.chunk);
  if (chunk.empty()) {
    chunks_.erase(chunks_.begin() + at);
    starts_.erase(starts_.begin() + at);
  }
}

void list_items::clear() {
  chunks_.clear();
  starts_.clear();
  size_ = 0;
  cursor_ = 0;
}

size_t list_items::sorted_place(std::string_view text) const {
  auto goes_before = [](std::string_view t, const std::string& item) { return list_box_sorts_before(t, item); };
  // The first chunk whose last item the text goes before holds the place;
  // none: the end.
  const auto chunk = std::upper_bound(chunks_.begin(), chunks_.end(), text,
                                      [&](std::string_view t, const std::vector<std::string>& c) {
                                        return goes_before(t, c.back());
                                      });
  if (chunk == chunks_.end()) return size_;
  return starts_[static_cast<size_t>(chunk - chunks_.begin())] +
         static_cast<size_t>(std::upper_bound(chunk->begin(), chunk->end(), text, goes_before) - chunk->begin());
}

std::vector<std::string> list_items::all() const {
  std::vector<std::string> out;
  out.reserve(size_);
  for (const auto& chunk : chunks_) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

}  // namespace platform
