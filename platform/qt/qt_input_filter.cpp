#include "platform/qt/qt_input_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "platform/qt/qt_window_tag.h"
#include "platform/window/input.h"

namespace platform::qt {

bool input_filter::eventFilter(QObject* object, QEvent* event) {
switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::InputMethod:
    break;
  default:
    return false;
}
auto* widget = qobject_cast<QWidget*>(object);
if (!widget) return false;
HWND top = handle_of(widget->window());
if (!top) return false;  // a pop-up menu, or not ours
if (!model_enabled(top)) {
  // As on Windows, a click on a window under a modal dialog brings the
  // dialog to the front, with the keyboard.
  if (event->type() == QEvent::MouseButtonPress && refused_press) refused_press();
  return true;
}
if (event->type() != QEvent::KeyPress) return false;
int key = static_cast<QKeyEvent*>(event)->key();
WPARAM virtual_key = 0;
if (key == Qt::Key_Return || key == Qt::Key_Enter) virtual_key = VK_RETURN;
if (key == Qt::Key_Escape) virtual_key = VK_ESCAPE;
// A letter or digit outside a text field: the mnemonic of a dialog's button
// (はい(&Y)), which the model answers.
bool plain = !(static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
if (plain && !qobject_cast<QLineEdit*>(widget) &&
    ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)))
  virtual_key = static_cast<WPARAM>(key);
if (!virtual_key) return false;
HWND target = handle_of(widget);
input_key(target && target != top ? target : top, virtual_key);
return true;
}

}  // namespace platform::qt
