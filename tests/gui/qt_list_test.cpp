// The Qt view's list follows the list box: after each change the rows on the
// screen are the model's rows, a single add or delete moves only its own row
// (the other rows keep their Qt items), and a list filled with many names at
// once is built in one go.
#include <gtest/gtest.h>

#include <QListWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/clock_source.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_view.h"
#include "platform/win32/win32.h"
#include "platform/window/window_query.h"

namespace {

// Names in Shift-JIS: this file is not compiled to code page 932.
LRESULT CALLBACK plain_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

struct list_step {
  const char* name;
  std::function<void(HWND)> change;
  bool rows_kept;  // the Qt items of rows the change did not touch stay
};

[[maybe_unused]] void PrintTo(const list_step& s, std::ostream* out) { *out << s.name; }

void add(HWND list, const std::string& text) {
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

class qt_list : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    view = std::make_unique<platform::qt::qt_view>(argc, argv);
    platform::set_view(view.get());
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = "qt_list_test";
    RegisterClassExA(&wc);
    main = CreateWindowExA(0, "qt_list_test", "list", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr,
                           nullptr, nullptr);
    list = CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | LBS_SORT, 0, 0, 200, 200, main,
                           reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ShowWindow(main, SW_SHOW);
    settle();
  }
  void TearDown() override {
    DestroyWindow(main);
    platform::set_view(nullptr);
    view.reset();
  }
  void settle() { view->wait_for_input(platform::current_clock().monotonic_ms()); }
  QListWidget* widget() { return qobject_cast<QListWidget*>(view->widget_of(list)); }
  std::vector<std::string> shown() {
    std::vector<std::string> rows;
    for (int i = 0; i < widget()->count(); ++i) rows.push_back(platform::qt::to_sjis(widget()->item(i)->text()));
    return rows;
  }

  int argc = 1;
  char name[16] = "qt_list_test";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<platform::qt::qt_view> view;
  HWND main = nullptr;
  HWND list = nullptr;
};

TEST_F(qt_list, shows_the_model_rows_after_each_change) {
  const std::vector<list_step> steps = {
      {"first", [](HWND l) { add(l, "\x8d\xb2\x93\xa1"); }, true},
      {"before", [](HWND l) { add(l, "\x83\x41\x83\x78"); }, true},
      {"after", [](HWND l) { add(l, "\x8e\x52\x93\x63"); }, true},
      {"equal", [](HWND l) { add(l, "\x8d\xb2\x93\xa1"); }, true},
      {"delete_middle", [](HWND l) { SendMessageA(l, LB_DELETESTRING, 1, 0); }, true},
      {"delete_first", [](HWND l) { SendMessageA(l, LB_DELETESTRING, 0, 0); }, true},
      {"many_at_once",
       [](HWND l) {
         for (int i = 999; i >= 0; --i) add(l, "n" + std::to_string(i));
       },
       false},
      {"one_more", [](HWND l) { add(l, "n5000"); }, true},
      {"cleared", [](HWND l) { SendMessageA(l, LB_RESETCONTENT, 0, 0); }, false},
      {"after_clear", [](HWND l) { add(l, "\x97\xe9\x96\xd8"); }, true},
  };
  for (const list_step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::vector<std::string> before_rows = platform::list_items_of(list);
    std::vector<QListWidgetItem*> before_items;
    for (int i = 0; i < widget()->count(); ++i) before_items.push_back(widget()->item(i));
    step.change(list);
    settle();
    ASSERT_EQ(shown(), platform::list_items_of(list));
    if (!step.rows_kept) continue;
    // Every row that was there before is still the same Qt item.
    size_t kept = 0;
    for (int i = 0; i < widget()->count(); ++i) {
      for (QListWidgetItem* item : before_items) kept += widget()->item(i) == item;
    }
    const size_t now = platform::list_items_of(list).size();
    EXPECT_EQ(kept, std::min(before_rows.size(), now)) << "rows were rebuilt";
  }
}

TEST_F(qt_list, keeps_the_selection_of_the_model) {
  for (const char* n : {"c", "a", "b"}) add(list, n);
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  settle();
  EXPECT_EQ(widget()->currentRow(), 2);
  add(list, "0");  // goes first: the selected row moves down
  settle();
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(widget()->currentRow(), 3);
}

}  // namespace
