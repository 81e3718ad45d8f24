// GetModuleFileNameA for the program's module instances.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/resource_data.h"
#include "platform/win32/win32_base.h"
#include "platform/win32/win32_process.h"

namespace {

// The running program's own file, or "" when the system does not tell.
std::string running_program_file() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.string();
}

}  // namespace

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size) {
  std::string file;
  if (module != nullptr && !module_program_file(module, &file)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (file.empty()) file = running_program_file();
  if (file.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (name == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (file.size() >= size) {
    std::memcpy(name, file.data(), size - 1);
    name[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(name, file.c_str(), file.size() + 1);
  return static_cast<DWORD>(file.size());
}
