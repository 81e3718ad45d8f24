// The model's menus as Qt menus.
#pragma once

#include <QWidget>

#include <vector>

#include "platform/window/window_query.h"

namespace platform::qt {

// Adds `entries` to a menu bar or a menu; choosing an item sends its
// command to `window` as a person's menu choice.
void fill_menu(QWidget* menu, HWND window, const std::vector<menu_entry>& entries);

}  // namespace platform::qt
