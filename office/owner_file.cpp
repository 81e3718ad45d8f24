#include "office/owner_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "storage/data_store.h"
#include "storage/file_replace.h"

namespace {

// Makes the files this process creates unreadable to others for as long as
// it lives: the staged file is born 0600, so no moment exists in which
// another user could open it. Only taken while the process has one thread
// (umask is the process's), at start.
class owner_only_mask {
 public:
  owner_only_mask() : previous_(::umask(077)) {}
  ~owner_only_mask() { ::umask(previous_); }
  owner_only_mask(const owner_only_mask&) = delete;
  owner_only_mask& operator=(const owner_only_mask&) = delete;

 private:
  mode_t previous_;
};

// Whether `status` is a regular file of this user closed to everyone else.
bool owner_only(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

}  // namespace

bool write_owner_file(const std::string& path, std::string_view bytes, std::string* error) {
  data_store& store = data_files();
  const std::string staged = staged_name(path.c_str());
  {
    owner_only_mask mask;
    // A staged file left by a cut power keeps its mode when opened again:
    // it goes first, so the one written is new.
    if (!store.remove(staged.c_str()) ||
        !replace_file(store, path.c_str(), staged.c_str(), bytes.data(), bytes.size())) {
      *error = path + " を書けません";
      return false;
    }
  }
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !owner_only(status)) {
    *error = path + " をほかの人が読めない形で書けません";
    return false;
  }
  return true;
}

owner_file_status read_owner_file(const std::string& path, size_t max, std::string* bytes, std::string* error) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return owner_file_status::missing;
    *error = path + " を読めません";
    return owner_file_status::failed;
  }
  if (!owner_only(status)) {
    *error = path + " はほかの人も読み書きできます。chmod 600 で閉じるか、作り直してください";
    return owner_file_status::failed;
  }
  int64_t size = 0;
  const read_status read = data_files().read(path.c_str(), 0, max + 1, bytes, &size);
  if (read == read_status::missing) return owner_file_status::missing;
  if (read != read_status::done || size > static_cast<int64_t>(max)) {
    *error = path + " を読めません";
    return owner_file_status::failed;
  }
  return owner_file_status::found;
}
