#include "platform/window/list_box_order.h"

#include "platform/base/sjis.h"

namespace platform {
namespace {

// Negative, zero or positive as `a` sorts before, with or after `b`: single-
// byte letters without regard to case (the bytes of a double-byte character
// taken as they are), then the Shift-JIS bytes as unsigned values.
int compare_items(std::string_view a, std::string_view b) {
  auto folded = [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  };
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca == cb) {
      // A double-byte character's second byte is compared as it is.
      if (sjis_lead_byte(ca) && i + 1 < common) {
        ++i;
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
      }
      continue;
    }
    if (folded(ca) != folded(cb)) return folded(ca) - folded(cb);
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

// As the system's list box (checked under Wine): "alice, Bob, 山田太郎";
// a new item equal to existing ones but for case goes before them.
bool list_box_sorts_before(std::string_view a, std::string_view b) { return compare_items(a, b) <= 0; }

}  // namespace platform
