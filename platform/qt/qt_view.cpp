#include "platform/qt/qt_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "platform/base/clock_source.h"
#include "platform/window/input.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_icon.h"
#include "platform/qt/qt_input_filter.h"
#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_surfaces.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window_tag.h"
#include "platform/window/window_query.h"

namespace platform::qt {
namespace {

constexpr DWORD static_type_mask = 0x1F;
constexpr DWORD static_icon = 0x03;

QColor colour_of(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QRect rect_of(const RECT& r) {
  return QRect(r.left, r.top, std::max<LONG>(r.right - r.left, 0), std::max<LONG>(r.bottom - r.top, 0));
}

// The system's message box icons, named as the model names them.
QIcon system_icon(const std::string& name) {
  QStyle* style = QApplication::style();
  if (name == "#32513") return style->standardIcon(QStyle::SP_MessageBoxCritical);
  if (name == "#32514") return style->standardIcon(QStyle::SP_MessageBoxQuestion);
  if (name == "#32515") return style->standardIcon(QStyle::SP_MessageBoxWarning);
  if (name == "#32516") return style->standardIcon(QStyle::SP_MessageBoxInformation);
  return QIcon();
}

}  // namespace

qt_view::qt_view(int& argc, char** argv) {
  if (!QApplication::instance()) own_application_ = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  filter_ = std::make_unique<input_filter>();
  filter_->refused_press = [this] {
    QWidget* active = widget_of(active_window());
    if (!active || !active->isVisible()) return;
    active->raise();
    active->activateWindow();
  };
  QApplication::instance()->installEventFilter(filter_.get());
  system_font_ = qt::system_font();
}

qt_view::~qt_view() {
  QApplication::instance()->removeEventFilter(filter_.get());
  for (auto& [window, m] : mirrors_) {
    if (m.top_level) delete m.widget.data();
  }
  mirrors_.clear();
}

int qt_view::screen_width() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : fixed_screen_width;
}

int qt_view::screen_height() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : fixed_screen_height;
}

font_metrics qt_view::dialog_font(std::string_view face, int points) {
  // The dialog that is made next uses this font for its controls.
  next_dialog_font_ = qt::dialog_font(face, points);
  return metrics_of(*next_dialog_font_);
}

font_metrics qt_view::system_font() { return metrics_of(system_font_); }

int qt_view::text_width(std::string_view line) {
  for (const auto& [text, width] : widths_) {
    if (text == line) return width;
  }
  constexpr size_t kept = 8;
  const int width = QFontMetrics(system_font_).horizontalAdvance(from_sjis(line));
  if (widths_.size() < kept)
    widths_.emplace_back(std::string(line), width);
  else
    widths_[next_width_++ % kept] = {std::string(line), width};
  return width;
}

QWidget* qt_view::widget_of(HWND window) const {
  auto it = mirrors_.find(window);
  return it == mirrors_.end() ? nullptr : it->second.widget.data();
}

client_surface* qt_view::surface_of(HWND window) const {
  auto it = mirrors_.find(window);
  return it == mirrors_.end() ? nullptr : it->second.surface.data();
}

QImage qt_view::client_image(HWND window) const {
  client_surface* s = surface_of(window);
  return s ? s->image : QImage();
}

void qt_view::window_changed(HWND window, window_change change) {
  switch (change) {
    case window_change::created: create(window); break;
    case window_change::destroyed: destroy(window); break;
    case window_change::shown:
    case window_change::hidden: {
      auto it = mirrors_.find(window);
      if (it == mirrors_.end() || !it->second.widget) break;
      if (it->second.top_level) {
        show_top_level(window, change == window_change::shown);
      } else {
        it->second.widget->setVisible(change == window_change::shown);
      }
      break;
    }
    case window_change::text: refresh_text(window); break;
    case window_change::items: refresh_selection(window); break;
    case window_change::geometry: refresh_geometry(window); break;
    case window_change::focus: refresh_focus(window); break;
    case window_change::enabled: {
      // A top-level window keeps its look and only refuses input (see the
      // filter); a control shows that it is disabled.
      window_info info;
      QWidget* w = widget_of(window);
      if (w && query_window(window, &info) && info.parent) w->setEnabled(!(info.style & WS_DISABLED));
      break;
    }
  }
}

void qt_view::create(HWND window) {
  window_info info;
  if (!query_window(window, &info)) return;
  if (info.parent)
    create_control(window);
  else
    create_top_level(window);
}

void qt_view::create_top_level(HWND window) {
  window_info info;
  query_window(window, &info);
  Qt::WindowFlags flags = (info.owner ? Qt::Dialog : Qt::Window) | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
  if (info.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (info.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (info.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  auto* top = new top_window(window, flags);
  tag(top, window);
  top->setWindowTitle(from_sjis(info.text));

  mirror m;
  m.top_level = true;
  m.widget = top;
  if (info.is_dialog && next_dialog_font_) {
    m.font = *next_dialog_font_;
    next_dialog_font_.reset();
  }
  top->setFont(m.font ? *m.font : system_font_);

  if (info.menu) {
    top->menu_bar = new QMenuBar(top);
    top->menu_bar->setFont(QApplication::font(top->menu_bar));
    fill_menu(top->menu_bar, window, menu_of(window));
  }
  QColor background = info.is_dialog ? top->palette().color(QPalette::Window) : QColor(Qt::white);
  top->surface = new client_surface(top, rect_of(info.client).size(), background);
  tag(top->surface, window);
  m.surface = top->surface;

  QIcon icon = icon_of(info.icon);
  if (!icon.isNull()) {
    top->setWindowIcon(icon);
    if (!application_icon_set_) {
      QApplication::setWindowIcon(icon);
      application_icon_set_ = true;
    }
  }
  if (QWidget* owner = widget_of(info.owner)) {
    top->winId();
    owner->winId();
    if (top->windowHandle() && owner->windowHandle()) top->windowHandle()->setTransientParent(owner->windowHandle());
  }
  mirrors_[window] = m;
  refresh_geometry(window);
}

void qt_view::create_control(HWND window) {
  window_info info;
  query_window(window, &info);
  auto parent_it = mirrors_.find(info.parent);
  if (parent_it == mirrors_.end()) return;
  QWidget* parent = parent_it->second.surface ? parent_it->second.surface.data() : parent_it->second.widget.data();
  if (!parent) return;
  const QFont font = parent_it->second.font ? *parent_it->second.font : system_font_;

  mirror m;
  m.font = parent_it->second.font;
  QWidget* w = nullptr;
  if (info.is_static) {
    auto* label = new QLabel(parent);
    if ((info.style & static_type_mask) == static_icon) {
      QIcon icon = system_icon(info.text);
      label->setPixmap(icon.pixmap(rect_of(info.rect).size()));
    } else {
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      Qt::Alignment h = Qt::AlignLeft;
      if ((info.style & static_type_mask) == SS_CENTER) h = Qt::AlignHCenter;
      if ((info.style & static_type_mask) == SS_RIGHT) h = Qt::AlignRight;
      label->setAlignment(h | Qt::AlignTop);
    }
    // The system paints a static control on the dialog face, on a white
    // window too.
    label->setAutoFillBackground(true);
    w = label;
  } else if (info.is_button) {
    auto* button = new QPushButton(parent);
    button->setDefault((info.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [window] { input_click(window); });
    w = button;
  } else if (info.is_edit) {
    auto* edit = new QLineEdit(parent);
    edit->setFrame((info.style & (WS_BORDER | WS_DLGFRAME)) != 0);
    // What the person typed goes to the model whole; the model's answer
    // comes back through refresh_text ('?' where Shift-JIS has no
    // character).
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [window](const QString& text) { input_replace_text(window, to_sjis(text)); });
    w = edit;
  } else if (info.is_list_box) {
    auto* list = new QListWidget(parent);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [window, list](QListWidgetItem* item) { input_click_list_item(window, list->row(item)); });
    w = list;
  } else {
    auto* surface = new client_surface(parent, rect_of(info.client).size(), QColor(Qt::white));
    m.surface = surface;
    w = surface;
  }
  tag(w, window);
  w->setFont(font);
  w->setEnabled(!(info.style & WS_DISABLED));
  m.widget = w;
  mirrors_[window] = m;
  refresh_text(window);
  refresh_items(window);
  refresh_geometry(window);
  w->setVisible((info.style & WS_VISIBLE) != 0);
}

void qt_view::refresh_text(HWND window) {
  window_info info;
  QWidget* w = widget_of(window);
  if (!w || !query_window(window, &info)) return;
  auto it = mirrors_.find(window);
  if (it->second.top_level) {
    w->setWindowTitle(from_sjis(info.text));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // Leave the person's text (and caret) alone when the model agrees.
    if (to_sjis(edit->text()) != info.text) edit->setText(from_sjis(info.text));
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    button->setText(from_sjis(info.text));
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    if ((info.style & static_type_mask) != static_icon) label->setText(from_sjis(info.text));
  }
}

void qt_view::list_changed(HWND window, list_change change, size_t row) {
  auto* list = qobject_cast<QListWidget*>(widget_of(window));
  if (!list || stale_lists_.count(window)) return;
  // Rows inserted one at a time each move the rows after them: past a few,
  // one rebuild before Qt next draws costs less.
  constexpr size_t followed = 64;
  if (++list_changes_[window] > followed) {
    stale_lists_.insert(window);
    return;
  }
  QSignalBlocker quiet(list);
  const int at = static_cast<int>(row);
  std::string text;
  switch (change) {
    case list_change::inserted:
      if (list_item_at(window, row, &text)) list->insertItem(at, from_sjis(text));
      break;
    case list_change::deleted: delete list->takeItem(at); break;
    case list_change::cleared: list->clear(); break;
  }
}

void qt_view::refresh_items(HWND window) {
  auto* list = qobject_cast<QListWidget*>(widget_of(window));
  if (!list) return;
  QSignalBlocker quiet(list);
  QStringList wanted;
  for (const std::string& item : list_items_of(window)) wanted << from_sjis(item);
  list->clear();
  list->addItems(wanted);
  refresh_selection(window);
}

void qt_view::refresh_selection(HWND window) {
  auto* list = qobject_cast<QListWidget*>(widget_of(window));
  window_info info;
  if (!list || stale_lists_.count(window) || !query_window(window, &info)) return;
  QSignalBlocker quiet(list);
  list->setCurrentRow(info.selection);
}

void qt_view::refresh_geometry(HWND window) {
  window_info info;
  auto it = mirrors_.find(window);
  if (it == mirrors_.end() || !it->second.widget || !query_window(window, &info)) return;
  mirror& m = it->second;
  if (m.surface) m.surface->resize_image(rect_of(info.client).size());
  if (!m.top_level) {
    m.widget->setGeometry(rect_of(info.rect));
    return;
  }
  // The model's outer rectangle holds its own frame, caption and menu bar;
  // here the window system draws the frame, so the window gets the model's
  // client area below a real menu bar, with its frame where the model's is.
  auto* top = static_cast<top_window*>(m.widget.data());
  QSize client = rect_of(info.client).size();
  top->resize(client.width(), client.height() + top->menu_height());
  top->move(info.rect.left, info.rect.top);
}

void qt_view::refresh_focus(HWND window) {
  if (focus_window() != window) return;
  QWidget* w = widget_of(window);
  if (!w) return;
  auto* edit = qobject_cast<QLineEdit*>(w);
  bool had_focus = w->hasFocus();
  if (!w->isWindow()) w->setFocus(Qt::OtherFocusReason);
  // A text field that gets the focus from the dialog manager has its text
  // selected, so that typing replaces it.
  if (edit && !had_focus) edit->selectAll();
  QWidget* top = w->window();
  if (top->isVisible() && handle_of(top) == active_window()) top->activateWindow();
}

void qt_view::show_top_level(HWND window, bool show) {
  QWidget* top = widget_of(window);
  if (!top) return;
  if (!show) {
    top->hide();
    // The window system moves the keyboard to the window the model made
    // active (the owner of a closed dialog).
    if (QWidget* next = widget_of(active_window()); next && next->isVisible()) next->activateWindow();
    return;
  }
  // Showing a top-level window makes it the active one, as ShowWindow
  // does (the model records that right after telling the view).
  top->show();
  top->raise();
  top->activateWindow();
  if (HWND focus = focus_window()) refresh_focus(focus);
}

void qt_view::destroy(HWND window) {
  auto it = mirrors_.find(window);
  if (it == mirrors_.end()) return;
  QWidget* w = it->second.widget.data();
  mirrors_.erase(it);
  stale_lists_.erase(window);
  list_changes_.erase(window);
  delete w;
}

void qt_view::fill_rect(HWND window, const RECT& rect, COLORREF colour) {
  client_surface* s = surface_of(window);
  if (!s) return;
  QRect r = rect_of(rect);
  QPainter(&s->image).fillRect(r, colour_of(colour));
  s->update(r);
}

void qt_view::draw_text(HWND window, const RECT& cell, const RECT& clip, std::string_view line, COLORREF colour,
                        COLORREF background, bool opaque) {
  client_surface* s = surface_of(window);
  if (!s) return;
  QRect shown = rect_of(clip);
  QPainter painter(&s->image);
  painter.setClipRect(shown);
  if (opaque) painter.fillRect(shown, colour_of(background));
  painter.setFont(system_font_);
  painter.setPen(colour_of(colour));
  painter.drawText(QPoint(cell.left, cell.top + QFontMetrics(system_font_).ascent()), from_sjis(line));
  s->update(shown);
}

void qt_view::wait_for_input(std::optional<int64_t> deadline_ms) {
  const std::unordered_set<HWND> stale = std::move(stale_lists_);
  stale_lists_.clear();
  for (HWND list : stale) refresh_items(list);
  list_changes_.clear();
  // Whatever Qt has ready first: it may be the input the program waits for.
  QApplication::processEvents(QEventLoop::AllEvents);
  if (messages_pending()) return;
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  if (deadline_ms) {
    int64_t left = *deadline_ms - current_clock().monotonic_ms();
    if (left <= 0) return;
    wake.start(static_cast<int>(std::min<int64_t>(left, 24LL * 3600 * 1000)));
  }
  // Sleeps until an event of the window system, a posted event or the
  // timer arrives: no polling.
  QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace platform::qt
