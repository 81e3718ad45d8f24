// The order of a list box with LBS_SORT.
#pragma once

#include <string_view>

namespace platform {

// True when item `a` sorts before item `b`. A new item goes after every item
// that does not sort after it, so equal items keep their arrival order.
bool list_box_sorts_before(std::string_view a, std::string_view b);

}  // namespace platform
