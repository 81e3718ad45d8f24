// The data store on a POSIX system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>

#include "storage/data_store.h"
#include "storage/open_file.h"

namespace {

bool write_all(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool sync_descriptor(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

std::string folder_of(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr) return ".";
  if (slash == name) return "/";
  return std::string(name, slash);
}

class posix_store final : public data_store {
 public:
  read_status read(const char* name, int64_t offset, size_t max, std::string* bytes,
                   int64_t* size) override {
    open_file file(::open(name, O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return errno == ENOENT ? read_status::missing : read_status::failed;
    if (size != nullptr) {
      struct stat status;
      if (::fstat(file.get(), &status) != 0) return read_status::failed;
      *size = status.st_size;
    }
    bytes->clear();
    char chunk[65536];
    while (bytes->size() < max) {
      const size_t want = std::min(sizeof chunk, max - bytes->size());
      const ssize_t got = ::pread(file.get(), chunk, want, offset + static_cast<off_t>(bytes->size()));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return read_status::failed;
      bytes->append(chunk, static_cast<size_t>(got));
      // A file gives less than asked only at its end: no read to learn that.
      if (static_cast<size_t>(got) < want) break;
    }
    return read_status::done;
  }

  int64_t append(const char* name, const char* bytes, size_t size) override {
    open_file file(::open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!file.valid()) return -1;
    struct stat status;
    if (::fstat(file.get(), &status) != 0) return -1;
    const bool written = write_all(file.get(), bytes, size);
    if (!file.close() || !written) return -1;
    return status.st_size;
  }

  bool cut(const char* name, int64_t length) override {
    int result;
    do {
      result = ::truncate(name, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  bool stage(const char* staged, const char* bytes, size_t size) override {
    open_file file(::open(staged, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.valid()) return false;
    bool written = write_all(file.get(), bytes, size) && sync_descriptor(file.get());
    written = file.close() && written;
    if (!written) ::unlink(staged);
    return written;
  }

  bool commit(const char* staged, const char* name) override {
    return ::rename(staged, name) == 0;
  }

  bool sync(const char* name) override {
    open_file file(::open(name, O_RDONLY | O_CLOEXEC));
    return file.valid() && sync_descriptor(file.get());
  }

  bool sync_folder(const char* name) override {
    open_file folder(::open(folder_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.valid() && sync_descriptor(folder.get());
  }

  bool remove(const char* name) override { return ::unlink(name) == 0 || errno == ENOENT; }

  read_status modified(const char* name, int64_t* seconds) override {
    struct stat status;
    if (::stat(name, &status) != 0) return errno == ENOENT ? read_status::missing : read_status::failed;
    *seconds = static_cast<int64_t>(status.st_mtime);
    return read_status::done;
  }
};

}  // namespace

data_store& system_store() {
  static posix_store store;
  return store;
}
