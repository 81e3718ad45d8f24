// A store for tests that stands in front of another one (the system's) and
// breaks what a test asks it to: the Nth call of a kind fails, once or from
// then on; an append or a staging is cut short; the process "crashes" before
// or in the middle of a call (the crash exception unwinds the caller, which
// must then be treated as dead); and a power cut throws away everything that
// was not synced. It also records every call, so that a test knows the steps
// of an operation.
//
// The durable view covers the files of the current folder named by relative
// names: a file's bytes are durable once synced (stage syncs what it
// writes), a name once its folder is synced; the files present when the store
// is made count as durable.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage/forwarding_store.h"

enum class store_call { read, append, cut, stage, commit, sync, sync_folder, remove, modified };

const char* call_name(store_call kind);

// Thrown by a crash: the process would have ended here.
struct crashed {};

class fault_store : public forwarding_store {
 public:
  explicit fault_store(data_store& target);

  // The `nth` call of `kind` from now (1 for the next) fails without doing
  // anything, or without doing the rest when `from_then_on`. With `name`, only
  // calls on that file count.
  void fail(store_call kind, int nth, bool from_then_on = false, const char* name = nullptr);
  // The `nth` call of any kind from now fails, and with `from_then_on` every
  // call after it.
  void fail_step(int nth, bool from_then_on = false);
  // The `nth` append or staging from now writes only its first `bytes` bytes,
  // then fails (a full disk).
  void cut_short(store_call kind, int nth, size_t bytes);
  // Crashes at the `nth` call of any kind from now: before it, or, with
  // `during`, after half of it (half the bytes of an append or a staging;
  // the whole of any other call).
  void crash_at(int nth, bool during);
  // Throws away what was not synced: the folder takes its durable view.
  void power_cut();

  // "<call> <name>" of every call so far, failed ones included.
  std::vector<std::string> calls;

  read_status read(const char* name, int64_t offset, size_t max, std::string* bytes,
                   int64_t* size) override;
  int64_t append(const char* name, const char* bytes, size_t size) override;
  bool cut(const char* name, int64_t length) override;
  bool stage(const char* staged, const char* bytes, size_t size) override;
  bool commit(const char* staged, const char* name) override;
  bool sync(const char* name) override;
  bool sync_folder(const char* name) override;
  bool remove(const char* name) override;
  read_status modified(const char* name, int64_t* seconds) override;

 private:
  struct rule {
    store_call kind;
    int nth;
    bool from_then_on;
    std::string name;  // empty: any
    size_t short_bytes;
    bool short_write;
  };
  enum class verdict { go, fail, cut_short, crash_half };

  verdict next(store_call kind, const char* name, size_t* short_bytes);
  bool tracked(const char* name) const;
  int inode_of(const std::string& name);

  std::vector<rule> rules_;
  int fail_step_ = 0;
  bool fail_from_then_on_ = false;
  int crash_step_ = 0;
  bool crash_during_ = false;
  int steps_ = 0;
  // The durable view: names to inodes, and inodes to their synced bytes.
  int next_inode_ = 0;
  std::map<std::string, int> live_names_;
  std::map<std::string, int> durable_names_;
  std::map<int, std::string> durable_bytes_;
};
