// Windows' texts, window words, parents, control identifiers, the focus and
// their rectangles.
#include "platform/window/window_store.h"

using namespace platform;

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!find_window(hwnd)) return FALSE;
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR buffer, int max_count) {
  if (!buffer || max_count <= 0 || !find_window(hwnd)) return 0;
  buffer[0] = '\0';
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
  if (!find_window(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  window_record* w = find_window(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w->kind == control_kind::dialog && index >= 0) {
    switch (index) {
      case DWLP_MSGRESULT: return w->dialog_msg_result;
      case DWLP_DLGPROC: return reinterpret_cast<LONG_PTR>(w->dialog_proc);
      case DWLP_USER: return w->dialog_user;
    }
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWLP_USERDATA: return w->user_data;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  window_record* w = find_window(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  if (w->kind == control_kind::dialog && index >= 0) {
    switch (index) {
      case DWLP_MSGRESULT: w->dialog_msg_result = value; return old;
      case DWLP_DLGPROC: w->dialog_proc = reinterpret_cast<DLGPROC>(value); return old;
      case DWLP_USER: w->dialog_user = value; return old;
    }
  }
  switch (index) {
    case GWLP_WNDPROC:
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_ID: w->id = static_cast<int>(value); return old;
    case GWLP_USERDATA: w->user_data = value; return old;
    case GWL_STYLE:
      w->style = static_cast<DWORD>(value);
      notify_view(hwnd, window_change::geometry);
      return old;
    case GWL_EXSTYLE: w->ex_style = static_cast<DWORD>(value); return old;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

HWND WINAPI GetParent(HWND hwnd) {
  window_record* w = find_window(hwnd);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  window_record* w = find_window(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    window_record* cr = find_window(c);
    if (cr && cr->id == id) return c;
  }
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
  window_record* w = find_window(hwnd);
  return w && w->parent ? w->id : 0;
}

HWND WINAPI SetFocus(HWND hwnd) {
  HWND old = store().focus;
  if (hwnd && !find_window(hwnd)) return nullptr;
  if (hwnd && !enabled_in_chain(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  store().focus = hwnd;
  if (hwnd) {
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    notify_view(hwnd, window_change::focus);
  }
  return old;
}

HWND WINAPI GetFocus() { return store().focus; }

HWND WINAPI GetLastActivePopup(HWND hwnd) {
  window_record* w = find_window(hwnd);
  if (!w || w->parent || w->owner) return hwnd;
  HWND popup = w->last_active_popup;
  return popup && find_window(popup) ? popup : hwnd;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  window_record* w = find_window(hwnd);
  if (!w || !rect) return FALSE;
  *rect = client_rect_of(*w);
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  window_record* w = find_window(hwnd);
  if (!w || !rect) return FALSE;
  RECT r = w->rect;
  // Children are placed in their parent's client area: add the parents'
  // client origins up to the screen.
  for (window_record* p = find_window(w->parent); p; p = find_window(p->parent)) {
    RECT outer = outer_rect_for_client(p->style, p->menu != nullptr, RECT{0, 0, 0, 0});
    LONG dx = p->rect.left - outer.left;
    LONG dy = p->rect.top - outer.top;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  *rect = r;
  return TRUE;
}
