#include "platform/window/list_box_order.h"

namespace platform {

// The Shift-JIS bytes compared as unsigned values.
bool list_box_sorts_before(std::string_view a, std::string_view b) { return a < b; }

}  // namespace platform
