// The system's store with every sync left out: for tests and benchmarks that
// write a lot and do not look at what survives a power cut.
#pragma once
#include "storage/forwarding_store.h"

class unsynced_store final : public forwarding_store {
 public:
  unsynced_store() : forwarding_store(system_store()) {}
  bool stage(const char* staged, const char* bytes, size_t size) override {
    return target_.remove(staged) && target_.append(staged, bytes, size) == 0;
  }
  bool sync(const char*) override { return true; }
  bool sync_folder(const char*) override { return true; }
};
