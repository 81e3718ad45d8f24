#include "tests/storage/fault_store.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

const char* call_name(store_call kind) {
  static const char* const names[] = {"read", "append", "cut",    "stage", "commit",
                                      "sync", "sync_folder", "remove", "modified"};
  return names[static_cast<int>(kind)];
}

fault_store::fault_store(data_store& target) : forwarding_store(target) {
  for (const auto& entry : fs::directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    const int inode = inode_of(name);
    durable_bytes_[inode] = read_file(name);
  }
  durable_names_ = live_names_;
}

void fault_store::fail(store_call kind, int nth, bool from_then_on, const char* name) {
  rules_.push_back({kind, nth, from_then_on, name != nullptr ? name : "", 0, false});
}

void fault_store::fail_step(int nth, bool from_then_on) {
  fail_step_ = steps_ + nth;
  fail_from_then_on_ = from_then_on;
}

void fault_store::cut_short(store_call kind, int nth, size_t bytes) {
  rules_.push_back({kind, nth, false, "", bytes, true});
}

void fault_store::crash_at(int nth, bool during) {
  crash_step_ = steps_ + nth;
  crash_during_ = during;
}

fault_store::verdict fault_store::next(store_call kind, const char* name, size_t* short_bytes) {
  calls.push_back(std::string(call_name(kind)) + " " + name);
  ++steps_;
  if (steps_ == crash_step_) {
    if (!crash_during_) throw crashed{};
    return verdict::crash_half;
  }
  const bool failing = fail_step_ > 0 && (steps_ == fail_step_ ||
                                          (fail_from_then_on_ && steps_ > fail_step_));
  verdict found = failing ? verdict::fail : verdict::go;
  for (rule& r : rules_) {
    if (r.kind != kind || (!r.name.empty() && r.name != name)) continue;
    if (r.nth > 1) {
      --r.nth;
    } else if (r.nth == 1) {
      if (!r.from_then_on) r.nth = 0;
      if (r.short_write) {
        *short_bytes = r.short_bytes;
        found = verdict::cut_short;
      } else {
        found = verdict::fail;
      }
    }
  }
  return found;
}

bool fault_store::tracked(const char* name) const {
  return name[0] != '\0' && name[0] != '/' && std::strchr(name, '/') == nullptr;
}

int fault_store::inode_of(const std::string& name) {
  auto found = live_names_.find(name);
  if (found != live_names_.end()) return found->second;
  const int inode = ++next_inode_;
  live_names_[name] = inode;
  return inode;
}

read_status fault_store::read(const char* name, int64_t offset, size_t max, std::string* bytes,
                              int64_t* size) {
  size_t ignored = 0;
  const verdict v = next(store_call::read, name, &ignored);
  if (v == verdict::fail || v == verdict::cut_short) return read_status::failed;
  const read_status status = target_.read(name, offset, max, bytes, size);
  if (v == verdict::crash_half) throw crashed{};
  return status;
}

int64_t fault_store::append(const char* name, const char* bytes, size_t size) {
  size_t part = 0;
  const verdict v = next(store_call::append, name, &part);
  if (v == verdict::fail) return -1;
  if (tracked(name)) inode_of(name);
  if (v == verdict::crash_half || v == verdict::cut_short) {
    if (v == verdict::crash_half) part = size / 2;
    target_.append(name, bytes, part < size ? part : size);
    if (v == verdict::crash_half) throw crashed{};
    return -1;
  }
  return target_.append(name, bytes, size);
}

bool fault_store::cut(const char* name, int64_t length) {
  size_t ignored = 0;
  const verdict v = next(store_call::cut, name, &ignored);
  if (v == verdict::fail || v == verdict::cut_short) return false;
  const bool done = target_.cut(name, length);
  if (v == verdict::crash_half) throw crashed{};
  return done;
}

bool fault_store::stage(const char* staged, const char* bytes, size_t size) {
  size_t part = 0;
  const verdict v = next(store_call::stage, staged, &part);
  if (v == verdict::fail) return false;
  if (v == verdict::crash_half || v == verdict::cut_short) {
    // What a write cut short leaves: the file created, a part of the bytes
    // in it, nothing synced.
    if (v == verdict::crash_half) part = size / 2;
    std::ofstream(staged, std::ios::binary | std::ios::trunc)
        .write(bytes, static_cast<std::streamsize>(part < size ? part : size));
    if (tracked(staged)) inode_of(staged);
    if (v == verdict::crash_half) throw crashed{};
    target_.remove(staged);
    if (tracked(staged)) live_names_.erase(staged);
    return false;
  }
  const bool done = target_.stage(staged, bytes, size);
  if (tracked(staged)) {
    if (done) {
      durable_bytes_[inode_of(staged)] = std::string(bytes, size);
    } else {
      live_names_.erase(staged);
    }
  }
  return done;
}

bool fault_store::commit(const char* staged, const char* name) {
  size_t ignored = 0;
  const verdict v = next(store_call::commit, name, &ignored);
  if (v == verdict::fail || v == verdict::cut_short) return false;
  const bool done = target_.commit(staged, name);
  if (done && tracked(name) && tracked(staged)) {
    live_names_[name] = inode_of(staged);
    live_names_.erase(staged);
  }
  if (v == verdict::crash_half) throw crashed{};
  return done;
}

bool fault_store::sync(const char* name) {
  size_t ignored = 0;
  const verdict v = next(store_call::sync, name, &ignored);
  if (v == verdict::fail || v == verdict::cut_short) return false;
  const bool done = target_.sync(name);
  if (done && tracked(name)) durable_bytes_[inode_of(name)] = read_file(name);
  if (v == verdict::crash_half) throw crashed{};
  return done;
}

bool fault_store::sync_folder(const char* name) {
  size_t ignored = 0;
  const verdict v = next(store_call::sync_folder, name, &ignored);
  if (v == verdict::fail || v == verdict::cut_short) return false;
  const bool done = target_.sync_folder(name);
  if (done && tracked(name)) durable_names_ = live_names_;
  if (v == verdict::crash_half) throw crashed{};
  return done;
}

bool fault_store::remove(const char* name) {
  size_t ignored = 0;
  const verdict v = next(store_call::remove, name, &ignored);
  if (v == verdict::fail || v == verdict::cut_short) return false;
  const bool done = target_.remove(name);
  if (done && tracked(name)) live_names_.erase(name);
  if (v == verdict::crash_half) throw crashed{};
  return done;
}

read_status fault_store::modified(const char* name, int64_t* seconds) {
  size_t ignored = 0;
  const verdict v = next(store_call::modified, name, &ignored);
  if (v == verdict::fail || v == verdict::cut_short) return read_status::failed;
  const read_status status = target_.modified(name, seconds);
  if (v == verdict::crash_half) throw crashed{};
  return status;
}

void fault_store::power_cut() {
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.is_regular_file()) fs::remove(entry.path());
  }
  for (const auto& [name, inode] : durable_names_) {
    const auto bytes = durable_bytes_.find(inode);
    write_file(name, bytes != durable_bytes_.end() ? bytes->second : std::string());
  }
  live_names_ = durable_names_;
}
