// The filter on every Qt event of the program.
#pragma once

#include <QObject>

#include <functional>

namespace platform::qt {

// Keeps input from windows that the model has disabled, and turns Enter
// and Escape into keys of the model (a dialog makes them its commands).
class input_filter final : public QObject {
 public:
  // Called when a person presses on a window that takes no input.
  std::function<void()> refused_press;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
};

}  // namespace platform::qt
