#include "formats/roster_line.h"

namespace {

bool blank(const char* p) { return is_blank_byte(static_cast<unsigned char>(*p)); }

// The run of non-blank bytes after the blanks from `*p`; empty at the end.
std::string_view next_field(const char** p, const char* end) {
  while (*p != end && blank(*p)) ++*p;
  const char* start = *p;
  while (*p != end && !blank(*p)) ++*p;
  return std::string_view(start, static_cast<size_t>(*p - start));
}

}  // namespace

bool split_roster_line(std::string_view line, roster_fields* fields) {
  const char* p = line.data();
  const char* const end = p + line.size();
  fields->idm = next_field(&p, end);
  fields->registered_at = next_field(&p, end);
  if (p == end) return false;  // fewer than three fields
  // `p` is at the blank that ends the second field.
  const char* last = end;
  while (last != p + 1 && blank(last - 1)) --last;
  fields->name_written = std::string_view(p + 1, static_cast<size_t>(last - (p + 1)));
  fields->name = next_field(&p, end);
  return !fields->name.empty();
}
