// The state file reader against the C library's reading of the same rule:
// "state", then blanks, then a decimal integer within 32 bits, in the first
// 256 bytes; any other file reads as 0.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/state_file.h"
#include "tests/fuzz/memory_store.h"
#include "tests/fuzz/number_model.h"

namespace {

int32_t model(std::string text) {
  text = text.substr(0, 256);
  if (text.compare(0, 5, "state") != 0) return 0;
  const std::string rest = text.substr(5);
  long long value = 0;
  return model_number(rest.c_str(), &value) ? static_cast<int32_t>(value) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_store store;
  const std::string text(reinterpret_cast<const char*>(data), size);
  store.files["0123456789ABCDEF_inf.txt"] = text;
  set_data_store(&store);
  int32_t state = 12345;
  const read_status status = state_read("0123456789ABCDEF", &state);
  set_data_store(nullptr);
  // A NUL byte ends the C library's reading and the file's number alike.
  if (status != read_status::done || state != model(text)) std::abort();
  return 0;
}
