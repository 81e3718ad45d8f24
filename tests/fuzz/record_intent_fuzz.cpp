// Settling an unfinished record from whatever record.intent holds: no
// intent the clock could not have written makes the settling misbehave,
// and one that cannot be settled stays for the next try.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "attendance/record.h"
#include "tests/fuzz/memory_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_store store;
  store.files["record.intent"] = std::string(reinterpret_cast<const char*>(data), size);
  store.files["in_out.txt"] = "2023/11/15 07:00:00 in__ Jiro\r\n";
  store.files["0123456789ABCDEF_inf.txt"] = "state 1\r\n";
  set_data_store(&store);
  const bool settled = records_recover();
  set_data_store(nullptr);
  if (settled != (store.files.count("record.intent") == 0)) std::abort();
  return 0;
}
