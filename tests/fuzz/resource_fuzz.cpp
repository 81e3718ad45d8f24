// The .res reader: whatever the image, the entries it accepts lie inside it,
// their names are upper case, and reading the same image again gives the
// same entries.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/base/resource_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<platform::resource_entry> entries;
  if (!platform::parse_resources(data, size, &entries)) return 0;
  for (const platform::resource_entry& e : entries) {
    if (e.offset > size || e.size > size - e.offset) std::abort();
    for (const std::string* text : {&e.type_name, &e.name_name}) {
      for (char c : *text) {
        if (c >= 'a' && c <= 'z') std::abort();
      }
    }
  }
  std::vector<platform::resource_entry> again;
  if (!platform::parse_resources(data, size, &again) || again.size() != entries.size()) std::abort();
  return 0;
}
