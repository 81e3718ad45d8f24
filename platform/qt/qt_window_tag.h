// Qt objects that mirror a window carry its handle, so that input on them
// reaches the right window of the model.
#pragma once

#include <QObject>

#include "platform/win32/win32_types.h"

namespace platform::qt {

// Marks `object` as showing `window`.
void tag(QObject* object, HWND window);
// The window `object` shows, or null when it is not tagged.
HWND handle_of(const QObject* object);
// Whether the model takes input for `window` now.
bool model_enabled(HWND window);

}  // namespace platform::qt
