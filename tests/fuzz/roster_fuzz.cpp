// The roster reader against a plain model of idm_list.txt: lines end at LF;
// fields are runs of bytes other than 0x09-0x0D and 0x20; a line with at
// least three fields, none over 255 bytes, and a second field that is a
// decimal integer (optional sign, 64 bits) is an entry; nothing else is.
// (The time field's digits contain no NUL, so strtoll reads all of them.)
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attendance/roster.h"
#include "tests/fuzz/memory_store.h"

namespace {

struct model_entry {
  std::string idm, name;
  int64_t registered_at;
};

bool blank(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

bool decimal(const std::string& text, int64_t* value) {
  size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return false;
  }
  errno = 0;
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0;
}

std::vector<model_entry> model(const std::string& text) {
  std::vector<model_entry> entries;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> fields;
    for (size_t i = start; i < end;) {
      while (i < end && blank(static_cast<unsigned char>(text[i]))) ++i;
      size_t j = i;
      while (j < end && !blank(static_cast<unsigned char>(text[j]))) ++j;
      if (j > i) fields.push_back(text.substr(i, j - i));
      i = j;
    }
    int64_t at = 0;
    if (fields.size() >= 3 && fields[0].size() <= 255 && fields[1].size() <= 255 &&
        fields[2].size() <= 255 && decimal(fields[1], &at)) {
      // The entry keeps its fields as C strings: a NUL byte ends them.
      entries.push_back({fields[0].c_str(), fields[2].c_str(), at});
    }
    start = end + 1;
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_store store;
  const std::string text(reinterpret_cast<const char*>(data), size);
  store.files["idm_list.txt"] = text;
  set_data_store(&store);
  roster_load();
  set_data_store(nullptr);
  const std::vector<model_entry> expected = model(text);
  if (static_cast<size_t>(roster.count) != expected.size()) std::abort();
  for (size_t i = 0; i < expected.size(); ++i) {
    const roster_entry& e = roster.entries[i];
    if (expected[i].idm != e.idm_text || expected[i].name != e.name ||
        expected[i].registered_at != e.registered_at || e.state != 0) {
      std::abort();
    }
  }
  return 0;
}
