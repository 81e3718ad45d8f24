// The program entry: start-up, the message loop and the exit status.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_instance.h"
#include "app/data_folder_lock.h"
#include "app/main_window.h"
#include "app/program_options.h"
#include "attendance/open_stay.h"
#include "attendance/roster.h"
#include "audio/sound_mode.h"
#include "resources/resource_ids.h"

namespace {
constexpr UINT poll_period_ms = 3000;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  const program_request request = program_request_of(command_line);
  if (request != program_request::window) {
    print_program_text(request);
    return 0;
  }
  // Before anything reads or writes the folder's files.
  data_folder_lock folder;
  if (folder.held_by_another_copy()) {
    MessageBoxA(nullptr,
                "このフォルダーでは PORTELIA がすでに起動しています。\n"
                "先に起動した PORTELIA のウィンドウをお使いください。",
                "二重起動", MB_OK | MB_ICONINFORMATION);
    return 1;
  }
  app_instance = instance;
  sound_mode_load();
  play_startup_sound();
  // Without memory for its roster the clock cannot go on.
  if (!roster_load()) std::exit(1);
  // A broken portelia.ini never stops the clock: each bad line is told on
  // standard error and what it would have set keeps its default.
  std::vector<std::string> problems;
  roster.open_stay = open_stay_read(&problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
  HWND window = main_window_create(app_instance);
  if (window == nullptr) {
    MessageBoxA(nullptr, "ウィンドウの作成に失敗しました", "エラー", MB_OK);
    return 1;
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetTimer(window, POLL_TIMER_ID, poll_period_ms, nullptr);

  MSG message;
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  KillTimer(window, POLL_TIMER_ID);
  return 0;
}
