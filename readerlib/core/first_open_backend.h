// A backend that, at each opening, tries a list of backends in order and
// drives the first whose reader opens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "readerlib/core/backend.h"

// A backend trying `names` in order ("emulated" or module names). Each is
// made afresh at each opening, so a reader plugged in meanwhile is found;
// one that cannot be made (its module missing) is passed over.
std::unique_ptr<reader_backend> make_first_open_backend(std::vector<std::string> names);

// The backend one name stands for: the emulated reader or a module's;
// nullptr when there is none of that name.
std::unique_ptr<reader_backend> make_named_backend(const std::string& name);
