// The data store on Windows.
#include <windows.h>

#include <algorithm>

#include "clock/clock.h"
#include "storage/data_store.h"
#include "storage/open_file.h"

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool write_all(HANDLE file, const char* bytes, size_t size) {
  while (size > 0) {
    const DWORD want = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, want, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

bool file_length(HANDLE file, int64_t* length) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return false;
  *length = size.QuadPart;
  return true;
}

class windows_store final : public data_store {
 public:
  read_status read(const char* name, int64_t offset, size_t max, std::string* bytes,
                   int64_t* size) override {
    open_file file(CreateFileA(name, GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? read_status::missing
                                                                              : read_status::failed;
    }
    int64_t length = 0;
    if (!file_length(file.get(), &length)) return read_status::failed;
    if (size != nullptr) *size = length;
    LARGE_INTEGER start;
    start.QuadPart = offset;
    if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return read_status::failed;
    bytes->clear();
    char chunk[65536];
    while (bytes->size() < max) {
      const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, max - bytes->size()));
      DWORD got = 0;
      if (!ReadFile(file.get(), chunk, want, &got, nullptr)) return read_status::failed;
      if (got == 0) break;
      bytes->append(chunk, got);
    }
    return read_status::done;
  }

  int64_t append(const char* name, const char* bytes, size_t size) override {
    open_file file(CreateFileA(name, FILE_APPEND_DATA, share_all, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return -1;
    int64_t length = 0;
    if (!file_length(file.get(), &length)) return -1;
    const bool written = write_all(file.get(), bytes, size);
    if (!file.close() || !written) return -1;
    return length;
  }

  bool cut(const char* name, int64_t length) override {
    open_file file(CreateFileA(name, GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    LARGE_INTEGER end;
    end.QuadPart = length;
    const bool cut = SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
    return file.close() && cut;
  }

  bool stage(const char* staged, const char* bytes, size_t size) override {
    open_file file(CreateFileA(staged, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    bool written = write_all(file.get(), bytes, size) && FlushFileBuffers(file.get());
    written = file.close() && written;
    if (!written) DeleteFileA(staged);
    return written;
  }

  bool commit(const char* staged, const char* name) override {
    return MoveFileExA(staged, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }

  bool sync(const char* name) override {
    open_file file(CreateFileA(name, GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() && FlushFileBuffers(file.get());
  }

  // A rename done with MOVEFILE_WRITE_THROUGH is on disk when it returns, and
  // NTFS journals the names of a folder itself: there is nothing left to sync.
  bool sync_folder(const char*) override { return true; }

  bool remove(const char* name) override {
    return DeleteFileA(name) || GetLastError() == ERROR_FILE_NOT_FOUND;
  }

  read_status modified(const char* name, int64_t* seconds) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(name, GetFileExInfoStandard, &data)) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? read_status::missing
                                                                              : read_status::failed;
    }
    *seconds = unix_seconds_of_filetime((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                        data.ftLastWriteTime.dwLowDateTime);
    return read_status::done;
  }
};

}  // namespace

data_store& system_store() {
  static windows_store store;
  return store;
}
