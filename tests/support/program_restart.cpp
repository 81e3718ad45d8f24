#include "tests/support/program_restart.h"

#include "audio/sound_mode.h"
#include "platform/base/resource_data.h"
#include "platform/win32/win32.h"
#include "resources/embedded_resources.h"
#include "tests/attendance/card_event_state.h"

// The program's entry point, from the app objects the test links.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

void reset_program_state() {
  reset_card_event_state();
  sound_mode = 0;
}

int restart_program(const std::string& command_line) {
  reset_program_state();
  HINSTANCE instance = module_from_resources(portelia_resources, portelia_resources_size);
  std::string line = command_line;
  return WinMain(instance, nullptr, line.data(), SW_SHOWDEFAULT);
}
