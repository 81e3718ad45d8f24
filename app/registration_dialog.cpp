// The registration dialog (template MYDIALOG) and ask_holder_name.
//
// Several dialogs can be open at once (a tick inside one dialog can open
// another), so each dialog keeps the name buffer of the call that opened it
// in its own window data rather than in a shared variable.
#include "app/registration_dialog.h"

#include "attendance/card_event.h"
#include "resources/resource_ids.h"

namespace {

constexpr int name_buffer_size = 256;

char* name_buffer_of(HWND dialog) {
  return reinterpret_cast<char*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

}  // namespace

INT_PTR CALLBACK registration_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lparam);
      SetWindowTextA(GetDlgItem(dialog, IDC_SEND_BUTTON), "送信ボタン");
      SetWindowTextA(GetDlgItem(dialog, IDC_INSTRUCTIONS),
                     "名前を入力して、送信ボタンをクリックしてください");
      SetWindowTextA(GetDlgItem(dialog, IDC_NAME_FIELD), "ここに入力");
      // No control of the template is a tab stop, so the system would give
      // the focus to the send button and a name typed at once would be lost:
      // the field takes it here, its text selected so that typing replaces it.
      SetFocus(GetDlgItem(dialog, IDC_NAME_FIELD));
      SendMessageA(GetDlgItem(dialog, IDC_NAME_FIELD), EM_SETSEL, 0, -1);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
        case IDCANCEL:
        case IDC_SEND_BUTTON:
          GetWindowTextA(GetDlgItem(dialog, IDC_NAME_FIELD), name_buffer_of(dialog),
                         name_buffer_size);
          Sleep(1000);
          EndDialog(dialog, 1);
          return TRUE;
        default:
          return TRUE;
      }
    case WM_CLOSE:
      EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

void ask_holder_name(void* owner, char* name) {
  name[0] = '\0';
  HWND main = static_cast<HWND>(owner);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(main, GWLP_HINSTANCE));
  // Opened from a tick inside another dialog or message box, the dialog is
  // owned by that one: closing it then enables and shows the one under it
  // instead of the main window.
  DialogBoxParamA(instance, "MYDIALOG", GetLastActivePopup(main), registration_dialog_proc,
                  reinterpret_cast<LPARAM>(name));
}
