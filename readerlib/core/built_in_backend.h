// The one backend built into the library itself (a link-time port): core
// declares its maker, and the backend that is built in defines it
// (backends/emulated/emulated_backend.cpp), so that core includes nothing
// from backends/.
#pragma once

#include <memory>

#include "readerlib/core/backend.h"

// A new emulated reader, its card read from its file at every command.
std::unique_ptr<reader_backend> make_emulated_backend();
