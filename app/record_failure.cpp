// Tells the person at the clock that a movement or a registration could not
// be recorded.
#include "attendance/card_event.h"
#include "platform/win32/win32.h"

void report_record_failure(void* main_window, const char* message) {
  // Owned by the dialog or question that is up, if any, so that closing the
  // report shows that one again.
  MessageBoxA(GetLastActivePopup(static_cast<HWND>(main_window)), message, "記録エラー",
              MB_OK | MB_ICONWARNING);
}
