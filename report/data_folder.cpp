#include "report/data_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "formats/data_files.h"
#include "report/corrections.h"
#include "report/movement_lines.h"
#include "report/roster_cards.h"

namespace {

// A file descriptor closed on every path.
class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and says whether closing reported an error.
  bool close_now() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

std::string in_folder(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string system_error() { return std::strerror(errno); }

}  // namespace

bool read_data_folder(const std::string& folder, int64_t clock_slack, report_input* input, std::string* error) {
  const std::string log_path = in_folder(folder, movement_log_name);
  const read_status log = read_data_file(log_path.c_str(), &input->movement_log);
  if (log != read_status::done) {
    *error = log == read_status::missing ? log_path + " がありません (入退室の記録が見つかりません)"
                                         : log_path + " を読めません: " + system_error();
    return false;
  }
  std::string text;
  if (read_data_file(in_folder(folder, roster_file_name).c_str(), &text) == read_status::done)
    add_roster_cards(text, &input->log, &input->skipped);
  add_movements(input->movement_log, clock_slack, &input->log, &input->skipped);
  if (read_data_file(in_folder(folder, corrections_file_name).c_str(), &text) == read_status::done) {
    const auto corrections = read_corrections(text, &input->skipped);
    apply_corrections(corrections, input->movement_log, &input->log, &input->skipped);
  }
  return true;
}

bool append_whole_line(const std::string& path, const std::string& line, std::string* error) {
  const bool existed = access(path.c_str(), F_OK) == 0;
  descriptor file(open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (file.get() < 0) {
    *error = path + " を開けません: " + system_error();
    return false;
  }
  struct stat info;
  if (fstat(file.get(), &info) != 0) {
    *error = path + " を調べられません: " + system_error();
    return false;
  }
  std::string bytes = line;
  char last = '\n';
  if (info.st_size > 0 && pread(file.get(), &last, 1, info.st_size - 1) == 1 && last != '\n')
    bytes.insert(0, "\r\n");
  const ssize_t wrote = write(file.get(), bytes.data(), bytes.size());
  if (wrote != static_cast<ssize_t>(bytes.size()) || fsync(file.get()) != 0) {
    *error = path + " に書けません: " + (wrote < 0 || wrote == static_cast<ssize_t>(bytes.size()) ? system_error() : std::string("途中までしか書けません"));
    if (ftruncate(file.get(), info.st_size) == 0) fsync(file.get());
    return false;
  }
  if (!file.close_now()) {
    *error = path + " を閉じられません: " + system_error();
    return false;
  }
  if (!existed) {
    // The new file's name must outlive a power cut as well as its line.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
  }
  return true;
}
