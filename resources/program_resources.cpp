// The program's resources as main() asks for them (platform/main) on systems
// without the Windows start-up code: the image linked in by embed.S.in.
#include "platform/main/program_resources.h"
#include "resources/embedded_resources.h"

platform::resource_image platform::program_resources() {
  return {portelia_resources, portelia_resources_size};
}
