#include "storage/data_store.h"

namespace {
data_store* chosen = nullptr;
}  // namespace

data_store& data_files() { return chosen != nullptr ? *chosen : system_store(); }

void set_data_store(data_store* store) { chosen = store; }
