#include "platform/qt/qt_surfaces.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

#include "platform/qt/qt_window_tag.h"
#include "platform/window/input.h"

namespace platform::qt {

void client_surface::resize_image(QSize size) {
  size = size.expandedTo(QSize(1, 1));
  if (size == image.size()) return;
  QImage larger(size, QImage::Format_RGB32);
  larger.fill(background_);
  QPainter(&larger).drawImage(0, 0, image);
  image = larger;
  update();
}

void client_surface::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), background_);
  painter.drawImage(event->rect().topLeft(), image, event->rect());
}

void top_window::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (model_enabled(window_)) input_close_box(window_);
}

void top_window::resizeEvent(QResizeEvent*) {
  int top = menu_height();
  if (menu_bar) menu_bar->setGeometry(0, 0, width(), top);
  if (surface) surface->setGeometry(0, top, width(), std::max(height() - top, 0));
}

}  // namespace platform::qt
