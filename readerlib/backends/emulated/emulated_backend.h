// The emulated reader, driven by portelia-card through a small file.
#pragma once

#include <memory>

#include "readerlib/core/backend.h"

std::unique_ptr<reader_backend> make_emulated_backend();
