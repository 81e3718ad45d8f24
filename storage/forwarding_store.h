// A store that forwards every call to another one, so that a test store
// overrides only the calls it means to break.
#pragma once
#include "storage/data_store.h"

class forwarding_store : public data_store {
 public:
  explicit forwarding_store(data_store& target) : target_(target) {}

  read_status read(const char* name, int64_t offset, size_t max, std::string* bytes,
                   int64_t* size) override {
    return target_.read(name, offset, max, bytes, size);
  }
  int64_t append(const char* name, const char* bytes, size_t size) override {
    return target_.append(name, bytes, size);
  }
  bool cut(const char* name, int64_t length) override { return target_.cut(name, length); }
  bool stage(const char* staged, const char* bytes, size_t size) override {
    return target_.stage(staged, bytes, size);
  }
  bool commit(const char* staged, const char* name) override {
    return target_.commit(staged, name);
  }
  bool sync(const char* name) override { return target_.sync(name); }
  bool sync_folder(const char* name) override { return target_.sync_folder(name); }
  bool remove(const char* name) override { return target_.remove(name); }
  read_status modified(const char* name, int64_t* seconds) override {
    return target_.modified(name, seconds);
  }

 protected:
  data_store& target_;
};
