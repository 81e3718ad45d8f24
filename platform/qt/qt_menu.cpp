#include "platform/qt/qt_menu.h"

#include <QMenu>
#include <QMenuBar>

#include "platform/qt/qt_text.h"
#include "platform/window/input.h"

namespace platform::qt {

void fill_menu(QWidget* menu, HWND window, const std::vector<menu_entry>& entries) {
  for (const menu_entry& e : entries) {
    if (e.separator) {
      if (auto* m = qobject_cast<QMenu*>(menu)) m->addSeparator();
      continue;
    }
    QString text = from_sjis(e.text);
    if (e.popup) {
      QMenu* sub = nullptr;
      if (auto* bar = qobject_cast<QMenuBar*>(menu)) sub = bar->addMenu(text);
      if (auto* m = qobject_cast<QMenu*>(menu)) sub = m->addMenu(text);
      if (!sub) continue;
      sub->setEnabled(e.enabled);
      fill_menu(sub, window, e.items);
      continue;
    }
    auto* action = new QAction(text, menu);
    action->setEnabled(e.enabled);
    WORD id = e.id;
    QObject::connect(action, &QAction::triggered, action, [window, id] { input_choose_menu_item(window, id); });
    menu->addAction(action);
  }
}

}  // namespace platform::qt
