// What the 職員 page shows of each card: the roster's cards of every data
// folder, each with its holder's last movement in that folder's log and
// whether the card's state file says the holder is in. The log is read from
// its end back only until every holder of the folder has been seen, and no
// further than staff_log_reach bytes, so a long log costs no more than its
// recent part.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int64_t staff_log_reach = 8 * 1024 * 1024;

struct staff_card {
  std::string folder;       // the data folder, as named
  std::string idm;          // as the roster holds it
  std::string name;         // Shift-JIS: the name as the clock reads it back and logs it
  bool present = false;     // the state file says in
  int64_t last_at = -1;     // civil seconds of the holder's last movement; -1 none found
  bool last_in = false;     // whether that movement was an in
};

struct staff_view {
  std::vector<staff_card> cards;  // folder by folder, in roster order
  bool log_cut = false;           // a log was read back only staff_log_reach bytes
};

// Reads the cards of `folders`. false with a message (UTF-8) naming the file
// when a roster or a log exists but cannot be read.
bool read_staff(const std::vector<std::string>& folders, staff_view* view, std::string* error);
