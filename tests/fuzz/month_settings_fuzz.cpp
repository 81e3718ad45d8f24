// portelia.ini's reader never fails and never gives a record its writer
// cannot say: whatever the bytes, the record read is written, reads back the
// same without a problem, and writes the same bytes again. Every problem
// names a line of the input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/month_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<settings_problem> problems;
  const month_settings read = read_month_settings(bytes, &problems);
  const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  for (const settings_problem& p : problems)
    if (p.line < 1 || p.line > lines || p.what.empty()) std::abort();

  std::string written;
  if (!write_month_settings(read, &written)) std::abort();
  std::vector<settings_problem> again;
  if (!(read_month_settings(written, &again) == read) || !again.empty()) std::abort();
  std::string rewritten;
  if (!write_month_settings(read_month_settings(written, &again), &rewritten) || rewritten != written)
    std::abort();
  return 0;
}
