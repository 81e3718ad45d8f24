// A movement, an arrival after a stay left open (the state file's content
// unchanged) and a registration against a fault, a crash and a power cut at
// every step of their file operations, then a restart on the folder: every
// file holds its old or its new content, the roster, the state files and the
// log agree, no line is torn or doubled, nothing is left over, and what the
// person was told matches what the files hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "attendance/card_event.h"
#include "attendance/presence.h"
#include "attendance/roster.h"
#include "storage/data_store.h"
#include "tests/attendance/fakes.h"
#include "tests/storage/fault_store.h"

namespace {

using fake::world;

const std::string card_a = "0123456789ABCDEF";  // Taro, out
const std::string card_b = "0011223344556677";  // Jiro, in since yesterday
const std::string card_x = "00000000000000AA";  // not registered
const std::string roster_before = card_a + " 100 Taro\r\n" + card_b + " 200 Jiro\r\n";
const std::string log_before = "2023/11/15 07:00:00 in__入室 Jiro\r\n";
const int64_t now = 1700000000;
const std::string taro_in = "2023/11/15 07:13:20 in__入室 Taro\r\n";
const std::string hanako_in = "2023/11/15 07:13:20 in__入室 Hanako\r\n";
const std::string hanako_line = card_x + " 1700000000 Hanako\r\n";
const std::string jiro_in = "2023/11/15 07:13:20 in__入室 Jiro\r\n";

void files_before() {
  write_file("idm_list.txt", roster_before);
  write_file(card_a + "_inf.txt", "state 0\r\n");
  write_file(card_b + "_inf.txt", "state 1\r\n");
  // Jiro's stay is left open: his next touch is an arrival.
  set_file_time(card_b + "_inf.txt", now - 24 * 3600);
  write_file("in_out.txt", log_before);
}

// What a person does: one tick with a card on the reader.
struct operation {
  const char* what;
  std::string card;
  const char* typed;  // the name typed when a dialog opens
};

const operation movement = {"a movement", card_a, nullptr};
const operation registration = {"a registration", card_x, "Hanako"};
const operation reopening = {"an arrival after a stay left open", card_b, nullptr};

// Whether the operation under test moves Jiro: only then may his lines be in
// the log.
bool jiro_moves = false;

void present(const operation& op) {
  world.calls.clear();
  world.failures.clear();
  world.cards.push_back(op.card);
  if (op.typed != nullptr) world.dialogs.push_back({op.typed, nullptr});
  world.now = now;
  on_card_tick(world.main_window);
}

// A file as it must be: absent and empty count as the same.
std::string content(const std::string& name) {
  const std::string bytes = file_bytes(name);
  return bytes == "<missing>" ? "" : bytes;
}

int count_of(const std::string& text, const std::string& line) {
  int count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    ++count;
  }
  return count;
}

std::string state_of(const std::string& card) { return file_bytes(card + "_inf.txt"); }

std::vector<std::string> lines_after(const std::string& text, size_t start) {
  std::vector<std::string> lines;
  std::istringstream in(text.substr(start));
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

int lines_ending(const std::vector<std::string>& lines, const std::string& end) {
  int count = 0;
  for (const std::string& line : lines) {
    if (line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0) {
      ++count;
    }
  }
  return count;
}

// The files agree with each other and hold nothing torn, doubled or left
// over: each holder's state has the parity of their movements in the log.
// Before a restart (`settled` false) the intent of a finished record may
// still be there: it is settled at the next record or start.
void expect_files_agree(bool settled = true) {
  const std::string roster_text = content("idm_list.txt");
  const std::string log = content("in_out.txt");
  for (const std::string* text : {&roster_text, &log}) {
    EXPECT_TRUE(text->empty() || text->back() == '\n') << "torn last line: " << *text;
  }
  ASSERT_EQ(log.compare(0, log_before.size(), log_before), 0) << log;
  ASSERT_EQ(roster_text.compare(0, roster_before.size(), roster_before), 0) << roster_text;
  const std::vector<std::string> movements = lines_after(log, log_before.size());
  for (const std::string& line : movements) {
    EXPECT_EQ(count_of(log, line), 1) << "doubled: " << line;
    EXPECT_TRUE(line == taro_in || line == hanako_in ||
                line == "2023/11/15 07:13:20 out_退室 Taro\r\n" ||
                line == "2023/11/15 07:13:20 out_退室 Hanako\r\n" ||
                (jiro_moves && (line == jiro_in || line == "2023/11/15 07:13:20 out_退室 Jiro\r\n")))
        << "not a whole line: " << line;
  }
  const std::vector<std::string> added = lines_after(roster_text, roster_before.size());
  EXPECT_TRUE(added.empty() || added == std::vector<std::string>{hanako_line}) << roster_text;

  const auto state_for = [](int movement_count) {
    return movement_count % 2 == 1 ? "state 1\r\n" : "state 0\r\n";
  };
  EXPECT_EQ(state_of(card_a), state_for(lines_ending(movements, " Taro\r\n")));
  // Jiro was in: his state is that of his last line, in without one.
  std::vector<std::string> jiro;
  for (const std::string& line : movements) {
    if (lines_ending({line}, " Jiro\r\n") == 1) jiro.push_back(line);
  }
  EXPECT_EQ(state_of(card_b), jiro.empty() || jiro.back() == jiro_in ? "state 1\r\n" : "state 0\r\n");
  if (!added.empty()) {
    EXPECT_EQ(state_of(card_x), state_for(lines_ending(movements, " Hanako\r\n")));
  } else {
    EXPECT_EQ(state_of(card_x), "<missing>");
    EXPECT_EQ(lines_ending(movements, " Hanako\r\n"), 0);
  }
  std::vector<std::string> left = leftover_temporaries();
  if (!settled) std::erase(left, "record.intent");
  EXPECT_EQ(left, std::vector<std::string>{});
}

// What the person was told must be what the files hold.
void expect_files_match_what_was_told(const operation& op, const std::vector<std::string>& told,
                                      bool crashed_meanwhile) {
  const std::string log = content("in_out.txt");
  const bool told_failure = !told.empty();
  const bool told_movement_failure =
      told_failure && told[0].find("idm_list.txt") == std::string::npos;
  if (&op == &movement) {
    if (told_failure) { EXPECT_EQ(count_of(log, taro_in), 0); }
    if (!told_failure && !crashed_meanwhile) { EXPECT_EQ(count_of(log, taro_in), 1); }
  } else if (&op == &reopening) {
    if (told_failure) { EXPECT_EQ(count_of(log, jiro_in), 0); }
    if (!told_failure && !crashed_meanwhile) { EXPECT_EQ(count_of(log, jiro_in), 1); }
  } else {
    const bool registered = count_of(content("idm_list.txt"), hanako_line) == 1;
    if (told_failure) { EXPECT_EQ(count_of(log, hanako_in), 0); }
    if (told_failure && !told_movement_failure) { EXPECT_FALSE(registered); }
    if (told_movement_failure) { EXPECT_TRUE(registered); }
    if (!told_failure && !crashed_meanwhile) { EXPECT_EQ(count_of(log, hanako_in), 1); }
  }
}

// The program starts again on the folder, with a sound disk, and the card is
// presented again: it is recorded, and the files still agree.
void restart_and_present_again(const operation& op) {
  set_data_store(nullptr);
  fake::reset();
  roster_load();
  expect_files_agree();
  const std::string log = content("in_out.txt");
  const bool registered = count_of(content("idm_list.txt"), hanako_line) == 1;
  operation again = op;
  if (registered) again.typed = nullptr;
  present(again);
  EXPECT_EQ(world.failures, std::vector<std::string>{});
  EXPECT_GT(content("in_out.txt").size(), log.size());
  expect_files_agree();
}

// The steps (calls of the store) of an operation that meets no fault.
std::vector<std::string> steps_of(const operation& op) {
  files_before();
  fake::reset();
  roster_load();
  fault_store store(system_store());
  set_data_store(&store);
  present(op);
  set_data_store(nullptr);
  return store.calls;
}

// How the operation is broken at step `step` of its clean run.
enum class breakage { fault_once, fault_from_then_on, crash_before, crash_during, power_cut_after };

const char* breakage_name(breakage how) {
  static const char* const names[] = {"fails once", "fails from then on", "crash before",
                                      "crash in the middle of", "power cut after"};
  return names[static_cast<int>(how)];
}

using records_survive = data_folder;

TEST_F(records_survive, a_fault_a_crash_or_a_power_cut_at_every_step) {
  for (const operation* op : {&movement, &reopening, &registration}) {
    jiro_moves = op == &reopening;
    const std::vector<std::string> steps = steps_of(*op);
    ASSERT_FALSE(steps.empty());
    for (breakage how : {breakage::fault_once, breakage::fault_from_then_on,
                         breakage::crash_before, breakage::crash_during,
                         breakage::power_cut_after}) {
      // Power cuts also come after the last step: what was reported must
      // survive them.
      const size_t last = how == breakage::power_cut_after ? steps.size() : steps.size() - 1;
      for (size_t step = 0; step <= last; ++step) {
        const std::string where = step < steps.size() ? steps[step] : "the end";
        SCOPED_TRACE(std::string(op->what) + ": " + breakage_name(how) + " step " +
                     std::to_string(step + 1) + " (" + where + ")");
        fake::reset();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
          std::filesystem::remove_all(entry.path(), ignored);
        }
        files_before();
        roster_load();
        fault_store store(system_store());
        set_data_store(&store);
        const int nth = static_cast<int>(step) + 1;
        if (how == breakage::fault_once) store.fail_step(nth);
        if (how == breakage::fault_from_then_on) store.fail_step(nth, true);
        if (how == breakage::crash_before) store.crash_at(nth, false);
        if (how == breakage::crash_during) store.crash_at(nth, true);
        if (how == breakage::power_cut_after) store.crash_at(nth + 1, false);
        bool crashed_meanwhile = false;
        try {
          present(*op);
        } catch (const crashed&) {
          crashed_meanwhile = true;
        }
        if (how == breakage::power_cut_after) store.power_cut();
        if (how == breakage::fault_once) {
          // One fault the program could take back: the files are right at once.
          expect_files_agree(false);
        }
        const std::vector<std::string> told = world.failures;
        set_data_store(nullptr);
        fake::reset();
        roster_load();
        expect_files_agree();
        // A disk that fails for good right after a state file was put in
        // place cannot take the record back: it stands, and the files agree.
        const bool undo_refused = how == breakage::fault_from_then_on && step > 0 &&
                                  steps[step - 1].starts_with("commit ") &&
                                  steps[step - 1].ends_with("_inf.txt");
        // A record whose state does not change is made by its log line:
        // a disk that fails for good once the line is in cannot take it back.
        const bool line_refused =
            how == breakage::fault_from_then_on && op == &reopening &&
            std::any_of(steps.begin(), steps.begin() + static_cast<long>(step),
                        [](const std::string& s) { return s == "append in_out.txt"; });
        if (!undo_refused && !line_refused) {
          expect_files_match_what_was_told(*op, told, crashed_meanwhile);
        }
        restart_and_present_again(*op);
      }
    }
  }
}

struct refusal {
  const char* what;
  std::function<void(fault_store&)> arm;
  bool taken_back_at_once;  // the files are the old ones before any restart
  const char* told;         // a part of the message the person sees
};

// Faults that only a store in front of the system can make: the person is
// told, nothing is recorded, and presenting the card again records it.
TEST_F(records_survive, a_refused_write_is_taken_back_and_told) {
  const std::string state_a = card_a + "_inf.txt";
  const refusal cases[] = {
      {"an append cut short by a full disk",
       [](fault_store& s) { s.cut_short(store_call::append, 1, 6); }, true, "in_out.txt"},
      {"an append cut short whose cut-back fails",
       [](fault_store& s) {
         s.cut_short(store_call::append, 1, 6);
         s.fail(store_call::cut, 1, true);
       },
       false, "in_out.txt"},
      {"the new state staged short",
       [](fault_store& s) { s.cut_short(store_call::stage, 2, 3); }, true, "in_out.txt"},
      {"the log's sync fails", [](fault_store& s) { s.fail(store_call::sync, 1); }, true,
       "in_out.txt"},
      {"the state file exists but cannot be read",
       [&](fault_store& s) { s.fail(store_call::read, 1, true, state_a.c_str()); }, true,
       state_a.c_str()},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    fake::reset();
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
    }
    files_before();
    roster_load();
    {
      fault_store store(system_store());
      c.arm(store);
      set_data_store(&store);
      present(movement);
      set_data_store(nullptr);
    }
    ASSERT_EQ(world.failures.size(), 1u);
    EXPECT_NE(world.failures[0].find(c.told), std::string::npos) << world.failures[0];
    EXPECT_EQ(world.presence, std::vector<std::string>{});
    if (c.taken_back_at_once) {
      EXPECT_EQ(file_bytes("in_out.txt"), log_before);
      EXPECT_EQ(state_of(card_a), "state 0\r\n");
      expect_files_agree(false);
    }
    // Presented again, with the disk sound: recorded, and the files agree.
    present(movement);
    EXPECT_EQ(world.failures, std::vector<std::string>{});
    EXPECT_EQ(file_bytes("in_out.txt"), log_before + taro_in);
    EXPECT_EQ(state_of(card_a), "state 1\r\n");
    expect_files_agree();
  }
}

}  // namespace
