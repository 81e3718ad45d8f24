// The Windows build of the stand-in library (for tests under Wine) drives
// the emulated reader only.
#include "readerlib/core/backend_choice.h"

#include "readerlib/core/built_in_backend.h"

std::unique_ptr<reader_backend> chosen_backend() { return make_emulated_backend(); }
