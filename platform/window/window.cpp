// Window classes and windows: registration, creation, destruction, showing
// and enabling.
#include <algorithm>

#include "platform/window/window_store.h"

using namespace platform;

namespace {

void invalidate_whole(window_record& w, bool erase) {
  w.needs_paint = true;
  w.needs_erase = w.needs_erase || erase;
  w.update = client_rect_of(w);
}

// Collects the window's children and their children, parents first.
void collect_subtree(HWND hwnd, std::vector<HWND>& out) {
  window_record* w = find_window(hwnd);
  if (!w) return;
  out.push_back(hwnd);
  std::vector<HWND> children = w->children;
  for (HWND c : children) collect_subtree(c, out);
}

void free_window(HWND hwnd) {
  window_record* w = find_window(hwnd);
  if (!w) return;
  if (w->parent) {
    if (window_record* p = find_window(w->parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
  }
  if (!w->parent && w->menu) destroy_menu_tree(w->menu);
  kill_timers_of(hwnd);
  release_dcs_of(hwnd);
  window_store& s = store();
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.active == hwnd) s.active = nullptr;
  s.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
  if (s.found_handle == reinterpret_cast<uintptr_t>(hwnd)) {
    s.found_handle = 0;
    s.found = nullptr;
  }
  notify_view(hwnd, window_change::destroyed);
}

}  // namespace

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  window_store& s = store();
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (s.fail_next_register_class) {
    s.fail_next_register_class = false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (find_class(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  window_class_record c;
  c.atom = s.next_atom++;
  c.name = wc->lpszClassName;
  c.style = wc->style;
  c.proc = wc->lpfnWndProc;
  c.instance = wc->hInstance;
  c.icon = wc->hIcon;
  c.icon_small = wc->hIconSm;
  c.cursor = wc->hCursor;
  c.background = wc->hbrBackground;
  if (wc->lpszMenuName) {
    c.has_menu = true;
    c.menu_name = IS_INTRESOURCE(wc->lpszMenuName)
                      ? "#" + std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName))
                      : std::string(wc->lpszMenuName);
  }
  s.classes.push_back(c);
  return c.atom;
}

HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  window_store& s = store();
  const window_class_record* cls = find_class(class_name);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  window_record* parent_record = find_window(parent);
  if (parent && !parent_record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (child && !parent_record) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (!child && s.fail_next_top_level_create) {
    s.fail_next_top_level_create = false;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  auto w = std::make_unique<window_record>();
  HWND hwnd = reinterpret_cast<HWND>(new_handle_value());
  w->handle = hwnd;
  w->class_name = cls->name;
  w->kind = cls->kind;
  w->proc = cls->proc;
  w->class_background = cls->background;
  w->icon = cls->icon;
  w->instance = instance;
  w->text = window_name && !IS_INTRESOURCE(window_name) ? window_name : "";
  w->style = style & ~WS_VISIBLE;
  w->ex_style = ex_style;
  if (child) {
    w->parent = parent;
    w->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
  } else {
    w->owner = parent ? top_level_of(parent) : nullptr;
    if (menu) {
      w->menu = menu;
    } else if (cls->has_menu) {
      w->menu = LoadMenuA(cls->instance, cls->menu_name.c_str());
    }
  }
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = current_view().screen_width() * 3 / 4;
    height = current_view().screen_height() * 3 / 4;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  w->rect = RECT{x, y, x + width, y + height};
  if (w->kind == control_kind::list_box && !(style & LBS_NOINTEGRALHEIGHT)) {
    // A list box shows whole rows only: it is made shorter to fit them.
    int row = current_view().system_font().height;
    LONG client = client_rect_of(*w).bottom;
    if (row > 0 && client >= row) w->rect.bottom -= client % row;
  }

  s.windows.emplace(reinterpret_cast<uintptr_t>(hwnd), std::move(w));
  if (parent_record && child) parent_record->children.push_back(hwnd);
  notify_view(hwnd, window_change::created);

  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cy = height;
  cs.cx = width;
  cs.y = y;
  cs.x = x;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = window_name;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;

  bool ok = SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) != 0 && IsWindow(hwnd);
  if (ok) ok = SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) != -1 && IsWindow(hwnd);
  if (!ok) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  window_record* w = find_window(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->destroying) return TRUE;

  // Owned top-level windows go first.
  std::vector<HWND> owned;
  for (auto& [value, other] : store().windows) {
    if (other->owner == hwnd && !other->destroying) owned.push_back(other->handle);
  }
  for (HWND o : owned) DestroyWindow(o);

  std::vector<HWND> subtree;
  collect_subtree(hwnd, subtree);
  for (HWND h : subtree) {
    if (window_record* r = find_window(h)) r->destroying = true;
  }
  if (window_record* r = find_window(hwnd); r && (r->style & WS_VISIBLE)) {
    r->style &= ~WS_VISIBLE;
    notify_view(hwnd, window_change::hidden);
  }
  // WM_DESTROY: the window first, then its children, while all still exist.
  for (HWND h : subtree) SendMessageA(h, WM_DESTROY, 0, 0);
  // WM_NCDESTROY and freeing: children first.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    SendMessageA(*it, WM_NCDESTROY, 0, 0);
    free_window(*it);
  }
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return find_window(hwnd) != nullptr; }

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
  window_record* w = find_window(hwnd);
  if (!w) return FALSE;
  bool was_visible = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  if (show != was_visible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    w = find_window(hwnd);
    if (!w) return was_visible;
    if (show) {
      w->style |= WS_VISIBLE;
      invalidate_whole(*w, true);
      for (HWND c : w->children) {
        if (window_record* cr = find_window(c)) invalidate_whole(*cr, true);
      }
    } else {
      w->style &= ~WS_VISIBLE;
    }
    notify_view(hwnd, show ? window_change::shown : window_change::hidden);
  }
  if (show && !w->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
      command != SW_SHOWMINNOACTIVE) {
    set_active_window(hwnd);
    HWND focus = store().focus;
    if (!focus || top_level_of(focus) != hwnd) store().focus = hwnd;
  }
  return was_visible ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) { return visible_in_chain(hwnd) ? TRUE : FALSE; }

BOOL WINAPI UpdateWindow(HWND hwnd) {
  window_record* w = find_window(hwnd);
  if (!w) return FALSE;
  if (w->needs_paint && visible_in_chain(hwnd)) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  window_record* w = find_window(hwnd);
  if (!w) return FALSE;
  bool was_disabled = (w->style & WS_DISABLED) != 0;
  if (was_disabled == !enable) return was_disabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (!enable && store().focus && top_level_of(store().focus) == top_level_of(hwnd) &&
      (store().focus == hwnd || !enabled_in_chain(store().focus)))
    store().focus = nullptr;
  notify_view(hwnd, window_change::enabled);
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  window_record* w = find_window(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
