// The Wine tests' window inspector. Run under Wine beside the program:
//   inspect windows [class]  the top-level windows of the desktop in z-order
//                           (front first) with their children: class, id,
//                           texts (Shift-JIS as they are), enabled, visible,
//                           focus, list items; one record a line.
//   inspect keys TEXT        types TEXT (letters, digits, and {ENTER},
//                           {ESCAPE}) into the front window.
//   inspect wait CLASS SECONDS  waits until a visible window of CLASS is in
//                           front; status 1 when none came.
//   inspect close CLASS      asks the first window of CLASS to close.
//   inspect sort ITEM...     adds the items in turn to a sorted list box of
//                           its own and prints the list, an item a line.
// What it reads comes from the system's own answers, not from pixels.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Asked of the window itself: an edit control of another process keeps its
// text where GetWindowTextA does not look.
std::string text_of(HWND hwnd) {
  char buffer[1024] = "";
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 2000, &length))
    GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

std::string class_of(HWND hwnd) {
  char buffer[256] = "";
  GetClassNameA(hwnd, buffer, sizeof buffer);
  return buffer;
}

unsigned long long id_of(HWND hwnd) { return reinterpret_cast<unsigned long long>(hwnd); }

struct top_levels {
  std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND hwnd, LPARAM data) {
  if (IsWindowVisible(hwnd)) reinterpret_cast<top_levels*>(data)->windows.push_back(hwnd);
  return TRUE;
}

BOOL CALLBACK collect_children(HWND hwnd, LPARAM data) {
  reinterpret_cast<std::vector<HWND>*>(data)->push_back(hwnd);
  return TRUE;
}

void print_window(HWND hwnd, const GUITHREADINFO& gui, int z) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  std::printf("window z=%d handle=%llx owner=%llx class=%s enabled=%d active=%d rect=%ld,%ld,%ld,%ld text=%s\n", z,
              id_of(hwnd), id_of(GetWindow(hwnd, GW_OWNER)), class_of(hwnd).c_str(),
              IsWindowEnabled(hwnd) ? 1 : 0, gui.hwndActive == hwnd ? 1 : 0, r.left, r.top,
              r.right - r.left, r.bottom - r.top, text_of(hwnd).c_str());
  std::vector<HWND> children;
  EnumChildWindows(hwnd, collect_children, reinterpret_cast<LPARAM>(&children));
  for (HWND c : children) {
    GetWindowRect(c, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(hwnd, &origin);
    std::printf("  control id=%d class=%s enabled=%d visible=%d focus=%d rect=%ld,%ld,%ld,%ld text=%s\n",
                GetDlgCtrlID(c), class_of(c).c_str(), IsWindowEnabled(c) ? 1 : 0,
                IsWindowVisible(c) ? 1 : 0, gui.hwndFocus == c ? 1 : 0, origin.x, origin.y,
                r.right - r.left, r.bottom - r.top, text_of(c).c_str());
    if (class_of(c) == "Edit") {
      DWORD start = 0, end = 0;
      SendMessageA(c, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      std::printf("    selection=%lu,%lu\n", start, end);
    }
    if (class_of(c) == "ListBox") {
      LRESULT n = SendMessageA(c, LB_GETCOUNT, 0, 0);
      // Asked in UTF-16, which is how the text crosses between processes.
      for (LRESULT i = 0; i < n; ++i) {
        wchar_t item[512] = L"";
        if (SendMessageW(c, LB_GETTEXTLEN, i, 0) < 511)
          SendMessageW(c, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
        char bytes[1024] = "";
        WideCharToMultiByte(CP_ACP, 0, item, -1, bytes, sizeof bytes, nullptr, nullptr);
        std::printf("    item=%s\n", bytes);
      }
    }
  }
}

int list_windows(const char* only_class) {
  top_levels all;
  EnumWindows(collect, reinterpret_cast<LPARAM>(&all));
  int z = 0;
  for (HWND w : all.windows) {
    std::string cls = class_of(w);
    if (only_class && cls != only_class) continue;
    if (cls == "Shell_TrayWnd" || cls == "Progman" || cls == "WorkerW") continue;
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui);
    print_window(w, gui, z++);
  }
  return 0;
}

void send_key(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(30);
}

int type_keys(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 7, "{ENTER}") == 0) {
      send_key(VK_RETURN);
      i += 6;
    } else if (text.compare(i, 8, "{ESCAPE}") == 0) {
      send_key(VK_ESCAPE);
      i += 7;
    } else {
      SHORT scan = VkKeyScanA(text[i]);
      if (scan == -1) return 2;
      bool shift = (scan >> 8) & 1;
      if (shift) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = VK_SHIFT;
        SendInput(1, &in, sizeof in);
      }
      send_key(LOBYTE(scan));
      if (shift) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = VK_SHIFT;
        in.ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(1, &in, sizeof in);
      }
    }
  }
  return 0;
}

int wait_for(const std::string& window_class, double seconds) {
  DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  do {
    HWND w = GetForegroundWindow();
    if (w && IsWindowVisible(w) && class_of(w) == window_class) return 0;
    Sleep(50);
  } while (static_cast<LONG>(GetTickCount() - end) < 0);
  return 1;
}

int sort_items(int count, char** items) {
  HWND list = CreateWindowExA(0, "LISTBOX", nullptr, LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!list) return 1;
  for (int i = 0; i < count; ++i) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char item[512] = "";
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
    std::printf("%s\n", item);
  }
  DestroyWindow(list);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "windows") == 0) return list_windows(argc >= 3 ? argv[2] : nullptr);
  if (argc == 3 && std::strcmp(argv[1], "keys") == 0) return type_keys(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "wait") == 0) return wait_for(argv[2], std::atof(argv[3]));
  if (argc >= 2 && std::strcmp(argv[1], "sort") == 0) return sort_items(argc - 2, argv + 2);
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    HWND w = FindWindowA(argv[2], nullptr);
    return w && PostMessageA(w, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: inspect windows [class] | keys TEXT | wait CLASS SECONDS | close CLASS | sort ITEM...\n");
  return 2;
}
