// The widgets that stand for the model's windows on the screen: the client
// area the program draws on, and the top-level window around it.
#pragma once

#include <QColor>
#include <QImage>
#include <QMenuBar>
#include <QWidget>

#include "platform/win32/win32_types.h"

namespace platform::qt {

// A window's client area: the image the program draws on, shown as it is.
class client_surface final : public QWidget {
 public:
  client_surface(QWidget* parent, QSize size, QColor background)
      : QWidget(parent), image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32), background_(background) {
    image.fill(background_);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // Grows or shrinks the image, keeping what was drawn.
  void resize_image(QSize size);

  QImage image;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor background_;
};

// A top-level window: the menu bar above the client area. The close box
// asks the model, which decides.
class top_window final : public QWidget {
 public:
  explicit top_window(HWND window, Qt::WindowFlags flags) : QWidget(nullptr, flags), window_(window) {}

  QMenuBar* menu_bar = nullptr;
  client_surface* surface = nullptr;

  int menu_height() const { return menu_bar ? menu_bar->sizeHint().height() : 0; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  HWND window_;
};

}  // namespace platform::qt
