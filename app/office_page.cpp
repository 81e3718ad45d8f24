#include "app/office_page.h"

#include <cstring>

#include "app/app_instance.h"

namespace {

#ifdef _WIN32
constexpr const char* office_program = "portelia-office.exe";
#else
constexpr const char* office_program = "portelia-office";
#endif

// The length of the folder part of `path`, its last separator included; 0
// when it has none.
size_t folder_length(const char* path) {
  size_t folder = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
#ifdef _WIN32
    // A backslash byte may be the second half of a Shift-JIS character (表).
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && path[i + 1] != '\0') {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') folder = i + 1;
#else
    if (path[i] == '/') folder = i + 1;
#endif
  }
  return folder;
}

// Writes the office program's path (MAX_PATH bytes) beside the clock's own
// program file; false when that file is unknown or the path does not fit.
bool office_program_path(char* path) {
  char own[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(app_instance, own, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const size_t folder = folder_length(own);
  if (folder == 0 || folder + std::strlen(office_program) >= MAX_PATH) return false;
  std::memcpy(path, own, folder);
  std::strcpy(path + folder, office_program);
  return true;
}

}  // namespace

bool open_office_page(HWND owner) {
  char program[MAX_PATH] = {};
  INT_PTR started = SE_ERR_FNF;
  if (office_program_path(program)) {
    // No folder given: it serves the current folder, the clock's data folder.
    // No owner window: when it fails, the box below is the one that says so.
    started = reinterpret_cast<INT_PTR>(
        ShellExecuteA(nullptr, "open", program, "--open", nullptr, SW_SHOWNORMAL));
  }
  if (started > 32) return true;
  const bool missing = started == SE_ERR_FNF || started == SE_ERR_PNF;
  MessageBoxA(owner,
              missing ? "勤怠管理を開けません。\nportelia-office が見つかりません。"
                      : "勤怠管理を開けません。\nportelia-office を起動できません。",
              "勤怠管理", MB_OK | MB_ICONWARNING);
  return false;
}
