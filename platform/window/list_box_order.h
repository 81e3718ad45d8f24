// The order of a list box with LBS_SORT.
#pragma once

#include <string_view>

namespace platform {

// True when a new item `a` goes before the listed item `b`: when it sorts
// before it or equal to it (letters compared without case). A new item goes
// after every listed item it does not go before, so an item equal to listed
// ones goes before them, as in the system's list box.
bool list_box_sorts_before(std::string_view a, std::string_view b);

}  // namespace platform
