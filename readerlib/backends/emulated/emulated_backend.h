// backends/emulated/: the emulated reader, driven by portelia-card through
// a small file (reader_file.h) that holds its card (emulated_card.h). It is
// built into libportelia-reader.so itself, and includes felica/, core's
// backend.h and the data store (storage/) only.
#pragma once

#include <memory>

#include "readerlib/core/backend.h"

std::unique_ptr<reader_backend> make_emulated_backend();
