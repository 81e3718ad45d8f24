// The program's view, made when the program first needs a screen rather
// than at the start, so that a run which shows nothing (--help, --version)
// needs no display.
#pragma once

#include <memory>
#include <optional>

#include "platform/window/view.h"

namespace platform {

// Stands in as the view in use until its first call, which makes the view
// with make_program_view(argc, argv), sets that one (or, when there is
// none, the null view) in use and hands it the call. `argc` and `argv` must
// outlive it; it owns the view it made.
class deferred_view final : public view {
 public:
  deferred_view(int& argc, char** argv) : argc_(argc), argv_(argv) {}

  int screen_width() override { return made().screen_width(); }
  int screen_height() override { return made().screen_height(); }
  font_metrics dialog_font(std::string_view face, int points) override { return made().dialog_font(face, points); }
  font_metrics system_font() override { return made().system_font(); }
  int text_width(std::string_view line) override { return made().text_width(line); }
  void window_changed(HWND window, window_change change) override { made().window_changed(window, change); }
  void fill_rect(HWND window, const RECT& rect, COLORREF colour) override { made().fill_rect(window, rect, colour); }
  void draw_text(HWND window, const RECT& cell, const RECT& clip, std::string_view line, COLORREF colour,
                 COLORREF background, bool opaque) override {
    made().draw_text(window, cell, clip, line, colour, background, opaque);
  }
  void wait_for_input(std::optional<int64_t> deadline_ms) override { made().wait_for_input(deadline_ms); }
  void modal_loop_started(HWND window) override { made().modal_loop_started(window); }

 private:
  view& made();

  int& argc_;
  char** argv_;
  std::unique_ptr<view> view_;
};

}  // namespace platform
