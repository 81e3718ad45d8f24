// Backends built as modules of their own, so that the system library a
// backend needs (pcsc-lite, libnfc, libusb) is loaded only when that
// backend is used: an idle poll on the emulated reader maps nothing else.
//
// The module of backend NAME is libportelia-reader-NAME.so in the folder of
// libportelia-reader.so. It exports one function with C linkage,
// `portelia_reader_backend`, which makes a new backend (nullptr when it
// cannot); the caller owns it and deletes it before unloading the module.
#pragma once

#include <memory>
#include <string_view>

#include "readerlib/core/backend.h"

#define PORTELIA_BACKEND_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

using backend_module_factory = reader_backend* (*)();
inline constexpr const char* backend_module_factory_name = "portelia_reader_backend";

// True for a name a module may have: 1 to 32 lower-case letters or digits.
bool valid_backend_module_name(std::string_view name);

// The backend made by module `name`, which stays loaded while the backend
// lives; nullptr when the name is not valid, the module is missing or
// broken, or it makes no backend.
std::unique_ptr<reader_backend> load_backend_module(std::string_view name);
