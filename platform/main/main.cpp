// The process entry on systems without the Windows start-up code: makes the
// module instance from the program's resources (program_resources.h), sets
// up the view (made when first used) and calls the program's WinMain, whose
// result is the exit status.
#include <memory>
#include <string>

#include "platform/base/resource_data.h"
#include "platform/main/deferred_view.h"
#include "platform/main/program_resources.h"
#include "platform/win32/win32.h"
#include "platform/window/view.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);

namespace platform {

// Without a view library linked in, the program runs with the null view.
__attribute__((weak)) std::unique_ptr<view> make_program_view(int&, char**) { return nullptr; }

}  // namespace platform

int main(int argc, char** argv) {
  platform::deferred_view screen(argc, argv);
  platform::set_view(&screen);
  const platform::resource_image resources = platform::program_resources();
  HINSTANCE instance = module_from_resources(resources.bytes, resources.size);
  // The command line after the program name, as Windows hands it over.
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line.push_back(' ');
    command_line += argv[i];
  }
  int status = WinMain(instance, nullptr, command_line.data(), SW_SHOWDEFAULT);
  platform::set_view(nullptr);
  return status;
}
