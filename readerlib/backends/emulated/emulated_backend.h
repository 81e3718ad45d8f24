// backends/emulated/: the emulated reader, driven by portelia-card through
// a small file (reader_file.h) that holds its card (emulated_card.h). It is
// built into libportelia-reader.so itself, and includes felica/, core's
// backend.h and built_in_backend.h, and the data store (storage/) only.
// Its maker is declared by core (core/built_in_backend.h), which it defines.
#pragma once

#include "readerlib/core/built_in_backend.h"
