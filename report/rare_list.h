// A list that is nearly always empty, in the room of one pointer: a work day
// keeps its flags and corrections in two, and a close holds a work day for
// every two lines of the log, nearly all of them with neither.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

template <typename T>
class rare_list {
 public:
  rare_list() = default;
  rare_list(const rare_list& other)
      : items_(other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr) {}
  rare_list& operator=(const rare_list& other) {
    if (this != &other) items_ = other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr;
    return *this;
  }
  rare_list(rare_list&&) noexcept = default;
  // A move swaps: the list moved from is left with what this one held (a
  // close reorders its work days by swapping them, and a swap of two
  // pointers frees nothing).
  rare_list& operator=(rare_list&& other) noexcept {
    items_.swap(other.items_);
    return *this;
  }

  bool empty() const { return items_ == nullptr || items_->empty(); }
  size_t size() const { return items_ == nullptr ? 0 : items_->size(); }
  const T* begin() const { return items_ == nullptr ? nullptr : items_->data(); }
  const T* end() const { return items_ == nullptr ? nullptr : items_->data() + items_->size(); }
  T* begin() { return items_ == nullptr ? nullptr : items_->data(); }
  T* end() { return items_ == nullptr ? nullptr : items_->data() + items_->size(); }
  // REQUIRES: i < size().
  const T& operator[](size_t i) const { return (*items_)[i]; }
  T& operator[](size_t i) { return (*items_)[i]; }

  void push_back(T item) {
    if (items_ == nullptr) items_ = std::make_unique<std::vector<T>>();
    items_->push_back(std::move(item));
  }

 private:
  std::unique_ptr<std::vector<T>> items_;  // null while empty
};
