#include "formats/state_file.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "storage/text_scan.h"

namespace {

// Reads "state", white space, then a decimal integer from the front of
// `text`. Returns 0 when the text is not of that form.
int32_t parse_state(const char* text, size_t size) {
  static const char keyword[] = "state";
  const size_t keyword_size = sizeof keyword - 1;
  if (size < keyword_size || std::memcmp(text, keyword, keyword_size) != 0) return 0;
  const char* p = text + keyword_size;
  const char* end = text + size;
  while (p != end && is_blank_byte(static_cast<unsigned char>(*p))) ++p;
  const char* number = p;
  if (p != end && (*p == '+' || *p == '-')) ++p;
  while (p != end && *p >= '0' && *p <= '9') ++p;
  int64_t value = 0;
  if (!parse_decimal(number, p, INT32_MIN, INT32_MAX, &value)) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

bool state_file_name(const char* idm_text, char* name) {
  static const char suffix[] = "_inf.txt";  // with its terminating zero
  const size_t length = std::strlen(idm_text);
  if (length + sizeof suffix > state_file_name_size) return false;
  std::memcpy(name, idm_text, length);
  std::memcpy(name + length, suffix, sizeof suffix);
  return true;
}

read_status state_read(const char* idm_text, int32_t* state) {
  char name[state_file_name_size];
  if (!state_file_name(idm_text, name)) return read_status::failed;
  return state_read_file(name, state);
}

read_status state_read_file(const char* path, int32_t* state) {
  // "state", the blanks a writer may have put after it and an 11-byte number
  // fit easily; a file whose blanks run past this is not one the clock wrote.
  std::string text;
  const read_status status = data_files().read(path, 0, 256, &text, nullptr);
  if (status == read_status::missing) *state = 0;
  if (status == read_status::done) *state = parse_state(text.data(), text.size());
  return status;
}

std::string state_line(int32_t state) {
  char line[24];
  const int size = std::snprintf(line, sizeof line, "state %ld\r\n", static_cast<long>(state));
  return std::string(line, static_cast<size_t>(size));
}
