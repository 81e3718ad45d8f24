// The compiled resources of the program that main() starts. Declared here
// and defined by the program, so that platform/ includes nothing of it:
// resources/ defines it from the image it links in (portelia_resources),
// and a test program may define its own.
#pragma once

#include <cstddef>

namespace platform {

// A compiled .res image; its bytes stay in place for the whole process.
struct resource_image {
  const unsigned char* bytes = nullptr;
  size_t size = 0;
};

// The image main() makes the program's module instance from.
resource_image program_resources();

}  // namespace platform
