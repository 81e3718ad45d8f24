// A day of the clock, headless: 24 hours of three-second ticks with random
// traffic (arrivals and departures, registrations, cancelled and nested
// dialogs, the same card again, the sound button, refused writes, restarts).
// The files and the window agree with a model of who is in, and memory and
// descriptors stay flat.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "attendance/roster.h"
#include "tests/headless/headless.h"
#include "tests/app/program_fixture.h"
#include "tests/storage/fault_store.h"
#include "tests/storage/unsynced_store.h"

namespace {

int open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// Bytes of the heap in use, the roster's room (which grows with the cards
// registered) left out.
long heap_in_use() {
  return static_cast<long>(mallinfo2().uordblks) -
         static_cast<long>(sizeof(roster_entry)) * roster.capacity;
}

std::string idm_of(int who) {
  char text[17];
  std::snprintf(text, sizeof text, "00000000%08X", static_cast<unsigned>(who + 1));
  return text;
}

std::string name_of(int who) { return "社員" + std::to_string(who + 1); }

using soak = program_test;

TEST_F(soak, a_day_of_random_traffic_keeps_files_and_window_in_agreement) {
  constexpr int cards = 400;  // regulars come more often than new cards
  constexpr int runs = 8;                  // restarts between them
  constexpr double run_seconds = 10800.0;  // 3 hours of ticks each
  std::mt19937 random(20261212);
  const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

  // Without syncs: a day of them would take minutes of a shared disk, and
  // what they make durable is the fault tables' part.
  unsynced_store unsynced;
  std::map<int, bool> in;                  // the model: registered people, in or out
  int last_handled = -1;                   // the card of the latest event
  std::vector<int> registered;
  int descriptors_after_first = 0;
  long memory_after_first = 0;
  int movements = 0;  // in the model, over the day
  int refusals = 0;

  // Each run starts the driver afresh, with the person's answers to the
  // registration dialogs and the quit question in this test's hands.
  std::deque<std::function<void(HWND)>> answers;
  bool quitting = false;
  const auto answer_next_dialog_with = [&](std::function<void(HWND)> answer) {
    answers.push_back(std::move(answer));
  };
  const auto answer_next_dialog = [&](const std::string& name) {
    answers.push_back([name](HWND dialog) {
      headless::replace_text(GetDlgItem(dialog, 102), name);
      headless::click(GetDlgItem(dialog, 100));
    });
  };

  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    headless::reset();
    headless::on_modal_loop([&](HWND window) {
      const std::string caption = headless::text_of(window);
      if (caption == "Form" && !answers.empty()) {
        auto answer = std::move(answers.front());
        answers.pop_front();
        answer(window);
      } else if (caption == "確認" && quitting) {
        quitting = false;
        headless::press_button("はい");
      }
    });
    fault_store faults(unsynced);
    set_data_store(&faults);
    double t = 5.0;
    remove_card();
    last_handled = -1;  // a new run remembers no card
    const auto present = [&](int who, double when) {
      at(when, [this, who] { put_card(idm_of(who)); });
    };
    // What the driver draws is kept until cleared: clear it every hour.
    for (double hour = 3600.0; hour < run_seconds; hour += 3600.0) {
      at(hour, [] { headless::clear_drawing(); });
    }
    // Whether `who` presented now is an event: a card other than the last.
    const auto counts = [&](int who) { return who != last_handled; };
    const auto movement = [&](int who) {
      if (!counts(who)) return;
      in[who] = !in[who];
      last_handled = who;
      ++movements;
    };
    while (t < run_seconds - 60.0) {
      const int kind = below(100);
      const bool regular = below(100) < 85 && !registered.empty();
      const int who = regular ? registered[static_cast<size_t>(below(static_cast<int>(registered.size())))]
                              : below(cards);
      const bool known = in.count(who) == 1;
      if (kind < 60 || (kind < 80 && known)) {
        // Someone comes or goes; a new card is registered on the way.
        if (!known && counts(who)) {
          answer_next_dialog(name_of(who));
          registered.push_back(who);
          in[who] = false;
        }
        present(who, t);
        if (in.count(who) == 1) movement(who);
      } else if (kind < 84 && !known && counts(who)) {
        // A new card whose dialog is closed without a name.
        answer_next_dialog_with([](HWND dialog) { headless::close_box(dialog); });
        present(who, t);
        last_handled = who;
      } else if (kind < 88 && !known && counts(who) && !registered.empty()) {
        // While the dialog of a new card is open, a known card comes by;
        // then the new card's holder types the name.
        const int other = registered[static_cast<size_t>(below(static_cast<int>(registered.size())))];
        if (other == who) continue;
        const std::string name = name_of(who);
        const std::string other_idm = idm_of(other);
        answer_next_dialog_with([this, name, other_idm](HWND dialog) {
          put_card(other_idm);
          headless::after_seconds(7.0, [dialog, name] {
            headless::replace_text(GetDlgItem(dialog, 102), name);
            headless::click(GetDlgItem(dialog, 100));
          });
        });
        registered.push_back(who);
        in[who] = false;
        present(who, t);
        in[other] = !in[other];  // recorded inside the dialog, before the new card's
        in[who] = true;          // the new card's movement once its name is in
        movements += 2;
        last_handled = other;    // the latest event handled began with it
        t += 10.0;
      } else if (kind < 92) {
        at(t, [] { headless::click(change_sound_button); });
      } else if (kind < 96 && known && counts(who)) {
        // The log refuses one write: the person is told, presses OK, and
        // the card still on the reader is recorded at the next tick.
        at(t - 1.0, [&faults] { faults.fail(store_call::append, 1, false, "in_out.txt"); });
        present(who, t);
        at(t + 4.0, [] { headless::press_button("OK"); });
        movement(who);
        ++refusals;
        t += 6.0;
      } else {
        at(t, [this] { remove_card(); });
      }
      t += 12.0 + below(30);
    }
    std::vector<std::string> listed;
    at(run_seconds - 30.0, [&] {
      listed = listed_names();
      headless::clear_drawing();
    });
    at(run_seconds, [&] {
      quitting = true;
      headless::close_box(main_window_handle());
    });
    ASSERT_EQ(run_program(), 0);
    ASSERT_TRUE(answers.empty());
    set_data_store(nullptr);

    std::vector<std::string> expected_listed;
    for (const auto& [who, is_in] : in) {
      if (is_in) expected_listed.push_back(name_of(who));
    }
    std::sort(expected_listed.begin(), expected_listed.end());
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed, expected_listed);
    if (run == 1) {
      descriptors_after_first = open_descriptors();
      memory_after_first = heap_in_use();
    }
  }

  // The files: a state file per registered card holding the model's state,
  // the roster in order of registration, a whole log, nothing left over.
  for (const auto& [who, is_in] : in) {
    EXPECT_EQ(file(idm_of(who) + "_inf.txt"), is_in ? "state 1\r\n" : "state 0\r\n") << who;
  }
  std::string roster_expected;
  const std::string roster_text = file("idm_list.txt");
  size_t from = 0;
  for (int who : registered) {
    const size_t end = roster_text.find("\r\n", from);
    ASSERT_NE(end, std::string::npos);
    const std::string line = roster_text.substr(from, end - from);
    EXPECT_EQ(line.substr(0, 17), idm_of(who) + " ");
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), name_of(who));
    from = end + 2;
  }
  EXPECT_EQ(from, roster_text.size());
  const std::string log = file("in_out.txt");
  EXPECT_TRUE(log.size() >= 2 && log.compare(log.size() - 2, 2, "\r\n") == 0);
  const auto log_lines = std::count(log.begin(), log.end(), '\n');
  EXPECT_EQ(log_lines, movements);
  std::printf("%d movements, %zu registrations, %d refused writes over %d runs; heap in use %ld bytes "
              "and %d descriptors after the second run, %ld and %d at the end\n",
              movements, registered.size(), refusals, runs, memory_after_first,
              descriptors_after_first, heap_in_use(), open_descriptors());
  for (const auto& entry : std::filesystem::directory_iterator(data_folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".tmp") || name == "record.intent") << name;
  }
  EXPECT_EQ(open_descriptors(), descriptors_after_first);
  EXPECT_LT(heap_in_use(), memory_after_first + 256 * 1024) << "heap grown over six runs";
}

}  // namespace
