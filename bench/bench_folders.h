// Data folders for benchmarks, and the floor of reading one at start-up.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

// The identifier of card `i` of a benchmark's roster: spread out, as real
// identifiers are.
inline std::string idm_of(int i) {
  char idm[17];
  std::snprintf(idm, sizeof idm, "01010A10%08X", static_cast<unsigned>(i) * 2654435761u);
  return idm;
}

// Folders made with mkdtemp, one per key (a benchmark and its size: no
// benchmark sees another's files), filled once by the caller, removed at
// exit.
class bench_folders {
 public:
  bench_folders() = default;
  bench_folders(const bench_folders&) = delete;
  bench_folders& operator=(const bench_folders&) = delete;
  ~bench_folders() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    for (const auto& [key, folder] : folders_) std::filesystem::remove_all(folder, ignored);
  }
  // The folder of `key`, made and handed to `fill` at its first use.
  std::filesystem::path get(const std::string& key, const std::function<void(const std::filesystem::path&)>& fill) {
    auto found = folders_.find(key);
    if (found != folders_.end()) return found->second;
    std::string pattern = (std::filesystem::temp_directory_path() / "portelia-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fill(pattern);
    return folders_.emplace(key, pattern).first->second;
  }

 private:
  std::map<std::string, std::filesystem::path> folders_;
};

// The floor of a start-up: reads `folder`/idm_list.txt whole, then opens and
// reads the state file of each line's card (its first 16 bytes).
inline void read_roster_and_state_files(const std::filesystem::path& folder, std::vector<char>* roster) {
  const std::string roster_name = (folder / "idm_list.txt").string();
  roster->assign(static_cast<size_t>(std::filesystem::file_size(roster_name)), '\0');
  int fd = open(roster_name.c_str(), O_RDONLY | O_CLOEXEC);
  benchmark::DoNotOptimize(read(fd, roster->data(), roster->size()));
  close(fd);
  std::string name = (folder / std::string(16, ' ')).string() + "_inf.txt";
  const size_t idm_at = name.size() - 24;
  char text[64];
  for (size_t at = 0; at + 16 <= roster->size();) {
    name.replace(idm_at, 16, roster->data() + at, 16);
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(read(fd, text, sizeof text));
    close(fd);
    const void* end = std::memchr(roster->data() + at, '\n', roster->size() - at);
    if (!end) break;
    at = static_cast<size_t>(static_cast<const char*>(end) - roster->data()) + 1;
  }
}
