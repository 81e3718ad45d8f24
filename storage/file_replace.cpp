#include "storage/file_replace.h"

std::string staged_name(const char* name) { return std::string(name) + ".tmp"; }

bool replace_file(data_store& store, const char* name, const char* staged, const char* bytes,
                  size_t size) {
  if (!store.stage(staged, bytes, size)) return false;
  if (!store.commit(staged, name)) {
    store.remove(staged);
    return false;
  }
  return store.sync_folder(name);
}
