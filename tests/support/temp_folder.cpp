#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <ctime>
#include <stdexcept>
#include <system_error>

namespace {

void put_variable(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
  if (name == "TZ") tzset();
}

}  // namespace

temp_folder::temp_folder(const std::string& prefix) {
  // temp_directory_path reads TMPDIR and falls back on /tmp.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern + " failed");
  path_ = pattern;
}

temp_folder::~temp_folder() {
  for (auto at = saved_.rbegin(); at != saved_.rend(); ++at) put_variable(at->name, at->value);
  std::error_code ignored;
  if (previous_folder_) std::filesystem::current_path(*previous_folder_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void temp_folder::enter(const std::filesystem::path& inside) {
  if (!previous_folder_) previous_folder_ = std::filesystem::current_path();
  std::filesystem::current_path(inside.empty() ? path_ : path_ / inside);
}

void temp_folder::save(const std::string& name) {
  const char* value = getenv(name.c_str());
  saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
}

void temp_folder::set_env(const std::string& name, const std::string& value) {
  save(name);
  put_variable(name, value);
}

void temp_folder::unset_env(const std::string& name) {
  save(name);
  put_variable(name, std::nullopt);
}
