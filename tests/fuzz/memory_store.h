// A data store that holds its files in memory, for the fuzz targets: files
// with the fuzzer's bytes; nothing can be written, files can be removed.
#pragma once
#include <algorithm>
#include <map>
#include <string>

#include "storage/data_store.h"

class memory_store final : public data_store {
 public:
  std::map<std::string, std::string> files;

  read_status read(const char* name, int64_t offset, size_t max, std::string* bytes,
                   int64_t* size) override {
    auto found = files.find(name);
    if (found == files.end()) return read_status::missing;
    const std::string& file = found->second;
    if (size != nullptr) *size = static_cast<int64_t>(file.size());
    const size_t from = std::min(file.size(), static_cast<size_t>(offset));
    *bytes = file.substr(from, max);
    return read_status::done;
  }
  int64_t append(const char*, const char*, size_t) override { return -1; }
  bool cut(const char*, int64_t) override { return false; }
  bool stage(const char*, const char*, size_t) override { return false; }
  bool commit(const char*, const char*) override { return false; }
  bool sync(const char*) override { return false; }
  bool sync_folder(const char*) override { return false; }
  bool remove(const char* name) override {
    files.erase(name);
    return true;
  }
  // Files here have no time: each reads as written at the start of 1970.
  read_status modified(const char* name, int64_t* seconds) override {
    if (files.find(name) == files.end()) return read_status::missing;
    *seconds = 0;
    return read_status::done;
  }
};
