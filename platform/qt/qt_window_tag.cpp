#include "platform/qt/qt_window_tag.h"

#include <QVariant>

#include "platform/window/window_query.h"

namespace platform::qt {
namespace {
constexpr const char* handle_property = "portelia_window";
}  // namespace

HWND handle_of(const QObject* object) {
  if (!object) return nullptr;
  QVariant v = object->property(handle_property);
  return v.isValid() ? reinterpret_cast<HWND>(static_cast<uintptr_t>(v.toULongLong())) : nullptr;
}

void tag(QObject* object, HWND window) {
  object->setProperty(handle_property, QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<uintptr_t>(window))));
}

bool model_enabled(HWND window) {
  window_info info;
  return query_window(window, &info) && info.enabled;
}

}  // namespace platform::qt
