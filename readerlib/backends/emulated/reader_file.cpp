// The emulated reader's file.
#include "readerlib/backends/emulated/reader_file.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "storage/data_store.h"
#include "storage/file_replace.h"

namespace {

std::string from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

long process_number() {
#ifdef _WIN32
  return _getpid();
#else
  return ::getpid();
#endif
}

void set_error(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
}

}  // namespace

std::string emulated_reader_path() {
  std::string configured = from_environment("PORTELIA_EMULATED_READER");
  if (!configured.empty()) return configured;
#ifdef _WIN32
  char temporary_folder[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof temporary_folder, temporary_folder);
  if (length == 0 || length > MAX_PATH) return "portelia-reader.state";
  return std::string(temporary_folder, length) + "portelia-reader.state";
#else
  std::string runtime = from_environment("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/portelia-reader.state";
  std::string temporary = from_environment("TMPDIR");
  if (temporary.empty()) temporary = "/tmp";
  return temporary + "/portelia-reader-" + std::to_string(::getuid()) + ".state";
#endif
}

bool emulated_reader_attached(const std::string& path) {
  std::string nothing;
  return data_files().read(path.c_str(), 0, 0, &nothing, nullptr) != read_status::missing;
}

namespace {

// A file of a few kilobytes; anything past 16 MiB is not one this wrote.
constexpr size_t reader_file_limit = 1 << 24;

}  // namespace

std::optional<std::string> read_emulated_reader_text(const std::string& path) {
  std::string text;
  if (data_files().read(path.c_str(), 0, reader_file_limit, &text, nullptr) != read_status::done) {
    return std::nullopt;
  }
  return text;
}

std::optional<emulated_reader> look_at_emulated_reader(const std::string& path, bool* attached) {
  std::string text;
  const read_status status = data_files().read(path.c_str(), 0, reader_file_limit, &text, nullptr);
  *attached = status != read_status::missing;
  if (status != read_status::done) return std::nullopt;
  return parse_emulated_reader(text, nullptr);
}

std::optional<emulated_reader> load_emulated_reader(const std::string& path, std::string* error) {
  std::optional<std::string> text = read_emulated_reader_text(path);
  if (!text) {
    set_error(error, path);
    return std::nullopt;
  }
  std::string why;
  std::optional<emulated_reader> state = parse_emulated_reader(*text, &why);
  if (!state && error) *error = path + ": " + why;
  return state;
}

bool save_emulated_reader(const std::string& path, const emulated_reader& state, std::string* error) {
  // portelia-card and the program may both write the file: each process
  // stages under a name of its own.
  const std::string staged = path + "." + std::to_string(process_number()) + ".tmp";
  const std::string text = format_emulated_reader(state);
  if (!replace_file(data_files(), path.c_str(), staged.c_str(), text.data(), text.size())) {
    set_error(error, path);
    return false;
  }
  return true;
}

bool remove_emulated_reader(const std::string& path, std::string* error) {
  if (data_files().remove(path.c_str())) return true;
  set_error(error, path);
  return false;
}
