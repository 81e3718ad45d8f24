// The reader library loaded by path, its nine entry points bound by name, for
// the tests and benchmarks that call the library directly rather than through
// the reader layer. One record per load; it is neither copied nor moved.
#pragma once

#include "readerlib/interface/reader_library.h"

struct reader_module {
  // Loads the module at `path` (RTLD_NOW | RTLD_LOCAL) and looks up the nine
  // entry points. `handle` is null when it did not load; an entry point is
  // null when the module does not have it.
  explicit reader_module(const char* path);
  // Unloads the module when it was loaded. It does not dispose the library:
  // the owner calls dispose first when it initialised it.
  ~reader_module();
  reader_module(const reader_module&) = delete;
  reader_module& operator=(const reader_module&) = delete;

  void* handle = nullptr;
  initialize_library_fn initialize = nullptr;
  dispose_library_fn dispose = nullptr;
  open_reader_writer_auto_fn open = nullptr;
  close_reader_writer_fn close = nullptr;
  polling_and_get_card_information_fn poll = nullptr;
  polling_and_search_service_code_fn search = nullptr;
  polling_and_request_system_code_fn system_codes = nullptr;
  read_block_without_encryption_fn read = nullptr;
  write_block_without_encryption_fn write = nullptr;
};
