#include "tests/support/reader_module.h"

#include <dlfcn.h>

namespace {

template <typename Function>
Function entry(void* handle, const char* name) {
  return handle == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

reader_module::reader_module(const char* path)
    : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)),
      initialize(entry<initialize_library_fn>(handle, "initialize_library")),
      dispose(entry<dispose_library_fn>(handle, "dispose_library")),
      open(entry<open_reader_writer_auto_fn>(handle, "open_reader_writer_auto")),
      close(entry<close_reader_writer_fn>(handle, "close_reader_writer")),
      poll(entry<polling_and_get_card_information_fn>(handle, "polling_and_get_card_information")),
      search(entry<polling_and_search_service_code_fn>(handle, "polling_and_search_service_code")),
      system_codes(entry<polling_and_request_system_code_fn>(handle, "polling_and_request_system_code")),
      read(entry<read_block_without_encryption_fn>(handle, "read_block_without_encryption")),
      write(entry<write_block_without_encryption_fn>(handle, "write_block_without_encryption")) {}

reader_module::~reader_module() {
  if (handle != nullptr) dlclose(handle);
}
