// Data folders for benchmarks, and the raw floors of a start-up and of a
// card event in one.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/data_lines.h"
#include "tests/support/temp_folder.h"

// The identifier of card `i` of a benchmark's roster: spread out, as real
// identifiers are.
inline std::string idm_of(int i) {
  char idm[17];
  std::snprintf(idm, sizeof idm, "01010A10%08X", static_cast<unsigned>(i) * 2654435761u);
  return idm;
}

// Fills the data folder `data` with sound.ini (mode 1, a wave) and `cards`
// registered cards, every other holder in, their names in an order
// unrelated to the roster's, as people register.
inline void write_cards(const std::filesystem::path& data, int cards) {
  std::ofstream(data / "sound.ini", std::ios::binary) << "1\r\n";
  std::ofstream roster(data / "idm_list.txt", std::ios::binary);
  for (int i = 0; i < cards; ++i) {
    const std::string idm = idm_of(i);
    // One field: a blank would end the name.
    roster << roster_line(idm, 1700000000 + i, "name" + std::to_string((static_cast<unsigned>(i) * 2654435761u) % 1000003u));
    std::ofstream(data / (idm + "_inf.txt"), std::ios::binary) << "state " << (i % 2) << "\r\n";
  }
}

// Temporary folders, one per key (a benchmark and its size: no benchmark
// sees another's files), filled once by the caller, removed at exit.
class bench_folders {
 public:
  bench_folders() = default;
  bench_folders(const bench_folders&) = delete;
  bench_folders& operator=(const bench_folders&) = delete;
  // Leaves the folders before they go.
  ~bench_folders() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  }
  // The folder of `key`, made and handed to `fill` at its first use.
  std::filesystem::path get(const std::string& key, const std::function<void(const std::filesystem::path&)>& fill) {
    auto found = folders_.find(key);
    if (found != folders_.end()) return found->second->path();
    auto folder = std::make_unique<temp_folder>("portelia-bench");
    fill(folder->path());
    return folders_.emplace(key, std::move(folder)).first->second->path();
  }

 private:
  std::map<std::string, std::unique_ptr<temp_folder>> folders_;
};

// The floor of a start-up in the current folder: reads idm_list.txt whole,
// then opens and reads the state file of each line's card (names relative to
// the folder, as the program's).
inline void read_roster_and_state_files(std::vector<char>* roster) {
  struct stat status {};
  int fd = open("idm_list.txt", O_RDONLY | O_CLOEXEC);
  roster->assign(fstat(fd, &status) == 0 ? static_cast<size_t>(status.st_size) : 0, '\0');
  benchmark::DoNotOptimize(read(fd, roster->data(), roster->size()));
  close(fd);
  char name[] = "0123456789ABCDEF_inf.txt";
  char text[64];
  for (size_t at = 0; at + 16 <= roster->size();) {
    std::memcpy(name, roster->data() + at, 16);
    fd = open(name, O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(read(fd, text, sizeof text));
    close(fd);
    const void* end = std::memchr(roster->data() + at, '\n', roster->size() - at);
    if (!end) break;
    at = static_cast<size_t>(static_cast<const char*>(end) - roster->data()) + 1;
  }
}

// Reads the state file `state_name` raw; the state a movement gives, and the
// log line of that movement for holder `number` in `line` (96 bytes), whose
// length is returned.
inline int raw_movement(const std::string& state_name, int number, char* line, int* new_state) {
  char state[64];
  const int fd = open(state_name.c_str(), O_RDONLY | O_CLOEXEC);
  const ssize_t size = read(fd, state, sizeof state);
  close(fd);
  *new_state = size > 6 && state[6] == '0' ? 1 : 0;
  return std::snprintf(line, 96, "2026/04/01 09:00:00 %s name %d\r\n", *new_state ? "in__入室" : "out_退室", number);
}

// The floor of a card event in the current folder that syncs nothing, with
// plain system calls: reads `state_name`, appends the line to in_out.txt,
// writes the flipped state beside it and renames it over `state_name`.
inline void raw_card_event(const std::string& state_name, int number) {
  char line[96];
  int new_state = 0;
  const int line_size = raw_movement(state_name, number, line, &new_state);
  int fd = open("in_out.txt", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  benchmark::DoNotOptimize(write(fd, line, static_cast<size_t>(line_size)));
  close(fd);
  const std::string fresh = state_name + ".tmp";
  char state[16];
  const int state_size = std::snprintf(state, sizeof state, "state %d\r\n", new_state);
  fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  benchmark::DoNotOptimize(write(fd, state, static_cast<size_t>(state_size)));
  close(fd);
  rename(fresh.c_str(), state_name.c_str());
}

namespace bench_detail {

inline void write_synced(const char* name, int flags, const char* bytes, size_t size) {
  const int fd = open(name, flags | O_CLOEXEC, 0644);
  benchmark::DoNotOptimize(write(fd, bytes, size));
  fsync(fd);
  close(fd);
}

inline void sync_folder() {
  const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  fsync(fd);
  close(fd);
}

}  // namespace bench_detail

// The floor of a durable card event for card `idm` in the current folder,
// with plain system calls, step for step as the program records one: reads
// the state file; writes the intent, syncs it, renames it into place and
// syncs the folder; writes the new state beside the old and syncs it;
// appends the log line and syncs it; renames the state file, syncs the
// folder and removes the intent.
inline void raw_durable_card_event(const std::string& idm, int number) {
  using bench_detail::sync_folder;
  using bench_detail::write_synced;
  const std::string state_name = idm + "_inf.txt";
  const std::string staged = state_name + ".tmp";
  char line[96];
  int new_state = 0;
  const int line_size = raw_movement(state_name, number, line, &new_state);
  char intent[256];
  const int intent_size = std::snprintf(intent, sizeof intent,
                                        "card %s\r\nold %d\r\nnew %d\r\nlog in_out.txt\r\nat 0\r\n\r\n%s",
                                        idm.c_str(), 1 - new_state, new_state, line);
  write_synced("record.intent.tmp", O_WRONLY | O_CREAT | O_TRUNC, intent, static_cast<size_t>(intent_size));
  rename("record.intent.tmp", "record.intent");
  sync_folder();
  char state[16];
  const int state_size = std::snprintf(state, sizeof state, "state %d\r\n", new_state);
  write_synced(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC, state, static_cast<size_t>(state_size));
  write_synced("in_out.txt", O_WRONLY | O_APPEND | O_CREAT, line, static_cast<size_t>(line_size));
  rename(staged.c_str(), state_name.c_str());
  sync_folder();
  unlink("record.intent");
}
