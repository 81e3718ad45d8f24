// Reading the roster idm_list.txt (formats/roster_line.h) to know which names
// several cards share: the movement log names the holder only, so their
// movements cannot be told apart.
#pragma once
#include <string_view>
#include <vector>

#include "report/work_log.h"

// Adds each card of `content` to the person of its name. A card is added
// under the name as written (roster_fields::name_written) and, when that holds
// a blank, under its first word too (roster_fields::name), since the clock
// logs only the first word once it has read the roster again. Lines with
// fewer than three fields are added to `skipped`.
void add_roster_cards(std::string_view content, work_log* log, std::vector<skipped_line>* skipped);

// True when the roster holds more than one card under this person's name.
inline bool name_is_shared(const person& p) { return p.cards.size() > 1; }
