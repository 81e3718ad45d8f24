// Reading the 訂正 page's forms: what a person typed, checked before anything
// is written. The texts must go into corrections.txt as they are: Shift-JIS,
// one line, fields split by TAB.
#pragma once
#include <cstddef>
#include <string>

#include "report/corrections.h"

// The fields of a correction form as posted (UTF-8, unchecked).
struct correction_form {
  std::string folder;     // the data folder's index among those served; empty: the first
  std::string direction;  // "in" or "out" (an added movement)
  std::string time;       // "YYYY-MM-DDTHH:MM[:SS]" as a datetime-local field sends it (an added movement)
  std::string name;       // whose movement (an added movement)
  std::string line;       // "12": line 12 of in_out.txt; "c3": line 3 of corrections.txt (a void)
  std::string by, reason;
};

// The longest texts taken, in characters.
inline constexpr size_t form_name_limit = 40;
inline constexpr size_t form_by_limit = 40;
inline constexpr size_t form_reason_limit = 200;

struct correction_request {
  size_t folder = 0;
  correction fix;         // texts in Shift-JIS; a void without the text of its line yet
  std::string name_utf8;  // the added movement's name as typed
};

// Reads `form` as an added movement (`add`) or a void, with `folder_count`
// folders served. false with a message (UTF-8) that says which field to mend
// and how: a field missing or too long, a time that is no time, a control
// character, or a character Shift-JIS cannot hold.
bool read_correction_form(const correction_form& form, bool add, size_t folder_count, correction_request* request,
                          std::string* error);
