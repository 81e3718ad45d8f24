// Which reader the library drives.
#include "readerlib/core/backend_choice.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "readerlib/core/backend_module.h"
#include "readerlib/core/built_in_backend.h"
#include "readerlib/core/first_open_backend.h"

namespace {

// The order "auto" tries readers in: real readers first, the emulated one
// last. Constant: nothing is built when the library is loaded.
constexpr std::string_view automatic_order[] = {"pcsc", "libnfc", "rcs380", "emulated"};

// The names of a comma-separated list, "auto" expanded; empty when any
// entry is malformed.
std::vector<std::string> names_of(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    std::string name = list.substr(start, comma == std::string::npos ? std::string::npos
                                                                     : comma - start);
    if (name == "auto")
      names.insert(names.end(), std::begin(automatic_order), std::end(automatic_order));
    else if (valid_backend_module_name(name))
      names.push_back(name);
    else
      return {};
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

}  // namespace

std::unique_ptr<reader_backend> chosen_backend() {
  const char* setting = std::getenv("PORTELIA_READER");
  const std::string_view chosen = setting == nullptr || *setting == '\0' ? "auto" : setting;
  // One reader named (the usual setting, met at every poll): no list made.
  if (chosen != "auto" && chosen.find(',') == std::string_view::npos) {
    return valid_backend_module_name(chosen) ? make_named_backend(std::string(chosen)) : nullptr;
  }
  std::vector<std::string> names = names_of(std::string(chosen));
  if (names.empty()) return nullptr;
  if (names.size() == 1) return make_named_backend(names[0]);
  return make_first_open_backend(std::move(names));
}
