#include "platform/window/list_box_order.h"

#include "platform/window/sjis.h"

namespace platform {

// As the system's list box: without regard to the case of single-byte
// letters (the bytes of a double-byte character are taken as they are), then
// the Shift-JIS bytes as unsigned values. Texts that differ only in case are
// equal, so they keep their arrival order.
bool list_box_sorts_before(std::string_view a, std::string_view b) {
  auto folded = [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
  };
  size_t i = 0;
  for (; i < a.size() && i < b.size(); ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (sjis_lead_byte(ca) && ca == cb && i + 1 < a.size() && i + 1 < b.size()) {
      ++i;
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
      continue;
    }
    if (folded(ca) != folded(cb)) return folded(ca) < folded(cb);
  }
  return a.size() < b.size();
}

}  // namespace platform
