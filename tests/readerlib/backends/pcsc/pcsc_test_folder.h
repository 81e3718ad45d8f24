// A test's own folder (mkdtemp), removed with everything in it at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

class test_folder {
 public:
  test_folder() {
    std::string pattern = std::filesystem::temp_directory_path() / "portelia-pcsc-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~test_folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  test_folder(const test_folder&) = delete;
  test_folder& operator=(const test_folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
