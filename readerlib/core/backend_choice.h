// Which reader the library drives, as $PORTELIA_READER names it.
#pragma once

#include <memory>

#include "readerlib/core/backend.h"

// The backend that $PORTELIA_READER names: "auto" (the default when unset
// or empty), "emulated", the name of a backend module ("pcsc", "libnfc",
// "rcs380"), or a comma-separated list of these tried in order at each
// opening (the first whose reader opens is used; "auto" stands for
// "pcsc,libnfc,rcs380,emulated"). nullptr for a name that is malformed or,
// given alone, names a module that is missing.
std::unique_ptr<reader_backend> chosen_backend();
