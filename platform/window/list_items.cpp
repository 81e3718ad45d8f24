#include "platform/window/list_items.h"

#include <algorithm>

#include "platform/window/list_box_order.h"

namespace platform {
namespace {

// A chunk that grows past this is split in two: inserting moves at most this
// many strings, and a list of 100,000 items has a few hundred chunks.
constexpr size_t chunk_limit = 512;

}  // namespace

size_t list_items::start_of(size_t chunk) const {
  size_t start = 0;
  for (size_t c = 0; c < chunk; ++c) start += chunks_[c].size();
  return start;
}

list_items::place list_items::locate(size_t index) const {
  if (chunks_.empty()) return {0, 0};
  if (index == size_) return {chunks_.size() - 1, chunks_.back().size()};
  size_t chunk = cursor_chunk_ < chunks_.size() ? cursor_chunk_ : 0;
  size_t start = chunk == cursor_chunk_ ? cursor_start_ : 0;
  while (index < start) start -= chunks_[--chunk].size();
  while (index >= start + chunks_[chunk].size()) start += chunks_[chunk++].size();
  cursor_chunk_ = chunk;
  cursor_start_ = start;
  return {chunk, index - start};
}

const std::string& list_items::at(size_t index) const {
  place p = locate(index);
  return chunks_[p.chunk][p.offset];
}

void list_items::insert(size_t index, std::string text) {
  if (chunks_.empty()) chunks_.emplace_back();
  place p = locate(index);
  std::vector<std::string>& chunk = chunks_[p.chunk];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(p.offset), std::move(text));
  ++size_;
  if (chunk.size() > chunk_limit) {
    std::vector<std::string> second(std::make_move_iterator(chunk.begin() + chunk_limit / 2),
                                    std::make_move_iterator(chunk.end()));
    chunk.resize(chunk_limit / 2);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(p.chunk) + 1, std::move(second));
  }
  // Chunks after the one changed start one later; the cursor's chunk is
  // never after it.
  cursor_chunk_ = p.chunk;
  cursor_start_ = index - p.offset;
}

void list_items::erase(size_t index) {
  place p = locate(index);
  std::vector<std::string>& chunk = chunks_[p.chunk];
  chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(p.offset));
  --size_;
  if (chunk.empty()) {
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(p.chunk));
    cursor_chunk_ = 0;
    cursor_start_ = 0;
  }
}

void list_items::clear() {
  chunks_.clear();
  size_ = 0;
  cursor_chunk_ = 0;
  cursor_start_ = 0;
}

size_t list_items::sorted_place(std::string_view text) const {
  auto sorts_after = [](std::string_view t, const std::string& item) { return list_box_sorts_before(t, item); };
  // The first chunk whose last item sorts after the text holds the place;
  // none: the end.
  auto chunk = std::upper_bound(chunks_.begin(), chunks_.end(), text,
                                [&](std::string_view t, const std::vector<std::string>& c) {
                                  return sorts_after(t, c.back());
                                });
  if (chunk == chunks_.end()) return size_;
  const auto c = static_cast<size_t>(chunk - chunks_.begin());
  const size_t start = c == cursor_chunk_ ? cursor_start_ : start_of(c);
  return start + static_cast<size_t>(std::upper_bound(chunk->begin(), chunk->end(), text, sorts_after) -
                                     chunk->begin());
}

std::vector<std::string> list_items::all() const {
  std::vector<std::string> out;
  out.reserve(size_);
  for (const auto& chunk : chunks_) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

}  // namespace platform
