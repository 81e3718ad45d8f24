// The LISTBOX control. With LBS_SORT a new item goes after every item that
// does not sort after it (list_box_order.h): a stable ascending order in
// which equal texts keep their arrival order.
#include <cstring>

#include "platform/window/builtin_classes.h"

namespace platform {
namespace {

// A list box tells its parent only when it has LBS_NOTIFY.
void notify_parent_if_asked(HWND hwnd, WORD code) {
  window_record* w = find_window(hwnd);
  if (w && (w->style & LBS_NOTIFY)) notify_parent(hwnd, code);
}

bool valid_index(const window_record& w, WPARAM index) { return index < w.items.size(); }

LRESULT insert_at(window_record& w, size_t at, LPARAM lparam) {
  const char* text = reinterpret_cast<const char*>(lparam);
  if (!text) return LB_ERR;
  w.items.insert(at, std::string(text));
  if (w.selection >= static_cast<int>(at)) ++w.selection;
  notify_list_view(w.handle, list_change::inserted, at);
  return static_cast<LRESULT>(at);
}

}  // namespace

LRESULT CALLBACK list_box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  window_record* w = find_window(hwnd);
  if (!w) return 0;
  switch (message) {
    case LB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lparam);
      if (!text) return LB_ERR;
      const size_t at = (w->style & LBS_SORT) ? w->items.sorted_place(text) : w->items.size();
      return insert_at(*w, at, lparam);
    }
    case LB_INSERTSTRING: {
      auto index = static_cast<intptr_t>(wparam);
      if (index == -1) index = static_cast<intptr_t>(w->items.size());
      if (index < 0 || static_cast<size_t>(index) > w->items.size()) return LB_ERR;
      return insert_at(*w, static_cast<size_t>(index), lparam);
    }
    case LB_DELETESTRING: {
      if (!valid_index(*w, wparam)) return LB_ERR;
      w->items.erase(wparam);
      if (w->selection == static_cast<int>(wparam))
        w->selection = -1;
      else if (w->selection > static_cast<int>(wparam))
        --w->selection;
      notify_list_view(hwnd, list_change::deleted, wparam);
      return static_cast<LRESULT>(w->items.size());
    }
    case LB_RESETCONTENT:
      w->items.clear();
      w->selection = -1;
      notify_list_view(hwnd, list_change::cleared, 0);
      return 0;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(w->items.size());
    case LB_GETTEXT: {
      // The caller's buffer must hold the item and its terminating zero
      // (LB_GETTEXTLEN + 1 bytes), as with the system's list box.
      char* buffer = reinterpret_cast<char*>(lparam);
      if (!valid_index(*w, wparam) || !buffer) return LB_ERR;
      const std::string& item = w->items.at(wparam);
      std::memcpy(buffer, item.c_str(), item.size() + 1);
      return static_cast<LRESULT>(item.size());
    }
    case LB_GETTEXTLEN:
      if (!valid_index(*w, wparam)) return LB_ERR;
      return static_cast<LRESULT>(w->items.at(wparam).size());
    case LB_SETCURSEL:
      if (static_cast<intptr_t>(wparam) == -1) {
        w->selection = -1;
        notify_view(hwnd, window_change::items);
        return LB_ERR;
      }
      if (!valid_index(*w, wparam)) return LB_ERR;
      w->selection = static_cast<int>(wparam);
      notify_view(hwnd, window_change::items);
      return w->selection;
    case LB_GETCURSEL:
      return w->selection;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      if (!(w = find_window(hwnd))) return 0;
      int row = static_cast<short>(HIWORD(lparam)) / current_view().system_font().height;
      if (row >= 0 && static_cast<size_t>(row) < w->items.size() && row != w->selection) {
        w->selection = row;
        notify_view(hwnd, window_change::items);
        notify_parent_if_asked(hwnd, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      notify_parent_if_asked(hwnd, LBN_DBLCLK);
      return 0;
  }
  return control_default_proc(hwnd, message, wparam, lparam);
}

}  // namespace platform
