// Replacing a file's content whole and durably: the one way every data file
// of the program and the emulated reader's file get new content.
#pragma once
#include <cstddef>
#include <string>

#include "storage/data_store.h"

// The name a replacement of `name` is staged under: "<name>.tmp".
std::string staged_name(const char* name);

// Stages `size` bytes for file `name` under `staged`, puts them in place and
// syncs the folder, so that `name` holds its old or its new content whatever
// happens, and the new one for good once this returns true. false when any
// step failed; nothing staged is then left, and `name` holds its old content
// unless only the folder's sync failed (then the new content is in place but
// may not survive a power cut).
bool replace_file(data_store& store, const char* name, const char* staged, const char* bytes,
                  size_t size);
