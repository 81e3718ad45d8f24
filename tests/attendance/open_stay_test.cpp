// A holder who is in and touches again after the open-stay limit forgot to
// check out: the touch is a new arrival, so that one missed touch does not
// turn every later movement of theirs around. The limits come from
// portelia.ini; the last movement's time is the state file's.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "attendance/card_event.h"
#include "attendance/open_stay.h"
#include "attendance/presence.h"
#include "attendance/roster.h"
#include "storage/data_store.h"
#include "tests/attendance/fakes.h"

namespace {

using fake::world;
using calls = std::vector<std::string>;

const std::string card = "0123456789ABCDEF";
const std::string state_file = card + "_inf.txt";
constexpr int64_t now = 1700000000;  // 2023/11/15 07:13:20 in Japan
constexpr int64_t hour = 3600;

std::string text_of(std::u8string_view text) { return std::string(text.begin(), text.end()); }

using open_stay = data_folder;

struct aged_case {
  const char* what;
  std::string state;      // the state file's content
  int64_t written;        // its modification time
  int64_t limit;          // the holder's limit
  const char* label;      // of the movement recorded
  bool reopened;
};

const aged_case aged_cases[] = {
    {"in, just under the limit", "state 1\r\n", now - 16 * hour + 1, 16 * hour, "out_退室", false},
    {"in, exactly the limit", "state 1\r\n", now - 16 * hour, 16 * hour, "out_退室", false},
    {"in, just over the limit", "state 1\r\n", now - 16 * hour - 1, 16 * hour, "in__入室", true},
    {"in since yesterday morning", "state 1\r\n", now - 24 * hour, 16 * hour, "in__入室", true},
    {"in, written in the future", "state 1\r\n", now + 10 * 24 * hour, 16 * hour, "out_退室", false},
    {"in, written a second ahead", "state 1\r\n", now + 1, 16 * hour, "out_退室", false},
    {"in, a limit of 0: the pure toggle", "state 1\r\n", now - 365 * 24 * hour, 0, "out_退室", false},
    {"in, a limit of one minute", "state 1\r\n", now - 61, 60, "in__入室", true},
    {"out, long ago: an arrival anyway", "state 0\r\n", now - 24 * hour, 16 * hour, "in__入室", false},
    // Only state 1 is in (as the start-up list reads it); other odd values,
    // which the clock never writes, keep toggling.
    {"odd but not 1, long ago", "state 7\r\n", now - 24 * hour, 16 * hour, "out_退室", false},
};

TEST_F(open_stay, a_touch_after_the_limit_is_a_new_arrival_up_to_it_a_leaving) {
  for (const aged_case& c : aged_cases) {
    SCOPED_TRACE(c.what);
    fake::reset();
    std::remove("in_out.txt");
    write_file("idm_list.txt", card + " 100 山田\r\n");
    roster_load();
    roster.open_stay.standard = c.limit;
    write_file(state_file, c.state);
    ASSERT_TRUE(set_file_time(state_file, c.written));
    std::memset(event_text, 0, sizeof event_text);

    bool reopened = !c.reopened;
    const int32_t state = record_movement(0, now, &reopened);

    const bool in = std::strcmp(c.label, "in__入室") == 0;
    EXPECT_EQ(state, in ? 1 : 0);
    EXPECT_EQ(reopened, c.reopened);
    EXPECT_EQ(file_bytes(state_file), in ? "state 1\r\n" : "state 0\r\n");
    EXPECT_EQ(file_bytes("in_out.txt"), std::string("2023/11/15 07:13:20 ") + c.label + " 山田\r\n");
    EXPECT_EQ(std::string(event_text), std::string("山田 : 2023/11/15 07:13:20 : ") + c.label + "\n");
    // Rewritten even when it holds the same state: its time is the
    // holder's last movement.
    int64_t written = 0;
    ASSERT_EQ(system_store().modified(state_file.c_str(), &written), read_status::done);
    EXPECT_GE(written, static_cast<int64_t>(std::time(nullptr)) - 60);
  }
}

// The whole card event: the arrival of one who forgot to check out keeps
// them listed once and greets them; their next touch is a leaving again.
TEST_F(open_stay, the_morning_after_a_forgotten_check_out_is_an_arrival_then_a_leaving) {
  const std::string other = "0011223344556677";
  write_file("idm_list.txt", card + " 100 山田\r\n" + other + " 200 佐藤\r\n");
  write_file(state_file, "state 1\r\n");
  // Came in yesterday at 08:00 and left without touching.
  const int64_t morning = static_cast<int64_t>(std::time(nullptr));
  ASSERT_TRUE(set_file_time(state_file, morning - 24 * hour - 30 * 60));
  roster_load();
  world.presence = {"山田"};  // as the start-up list shows

  const auto tick = [](const std::string& on_reader, int64_t time) {
    world.calls.clear();
    world.cards.push_back(on_reader);
    world.now = time;
    EXPECT_EQ(on_card_tick(world.main_window), 0);
    return world.calls;
  };
  const std::string at_morning = "feedback 1 at " + std::to_string(morning);
  EXPECT_EQ(tick(card, morning),
            (calls{"remove 山田", "add 山田", at_morning, "counter 1", "invalidate"}));
  EXPECT_EQ(world.presence, std::vector<std::string>{"山田"});
  EXPECT_NE(std::string(event_text).find("in__入室"), std::string::npos);

  tick(other, morning + 60);
  const std::string at_evening = "feedback 0 at " + std::to_string(morning + 9 * hour);
  EXPECT_EQ(tick(card, morning + 9 * hour), (calls{"remove 山田", at_evening, "counter 1", "invalidate"}));
  EXPECT_EQ(world.presence, std::vector<std::string>{"佐藤"});
  EXPECT_EQ(file_bytes(state_file), "state 0\r\n");
}

// A person's own limit applies to their card only; the others keep the
// [clock] one.
TEST_F(open_stay, a_persons_own_limit_applies_to_their_card) {
  const std::string night = "0000000000000002";
  write_file("portelia.ini",
             "[clock]\r\nopen_stay = 10:00\r\n[人 夜勤花子]\r\nopen_stay = 20:00\r\n"
             "[人 パート]\r\nopen_stay = 0:00\r\n");
  std::vector<std::string> problems;
  roster.open_stay = open_stay_read(&problems);
  EXPECT_EQ(problems, std::vector<std::string>{});

  struct person_case {
    const char* name;
    int64_t limit;
    const char* after_twelve_hours;
  };
  const person_case cases[] = {
      {"山田", 10 * hour, "in__入室"},
      {"夜勤花子", 20 * hour, "out_退室"},
      {"夜勤", 10 * hour, "in__入室"},  // a name must match whole
      {"パート", 0, "out_退室"},
  };
  for (const person_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(open_stay_of(roster.open_stay, c.name), c.limit);
    std::remove("in_out.txt");
    write_file("idm_list.txt", card + " 100 " + c.name + "\r\n");
    roster_load();
    write_file(state_file, "state 1\r\n");
    ASSERT_TRUE(set_file_time(state_file, now - 12 * hour));
    record_movement(0, now);
    EXPECT_EQ(file_bytes("in_out.txt"),
              std::string("2023/11/15 07:13:20 ") + c.after_twelve_hours + " " + c.name + "\r\n");
  }
}

struct settings_case {
  const char* what;
  std::string file;  // "<missing>", "<folder>" (cannot be read), or the bytes
  int64_t standard;
  std::vector<std::string> problems;
};

TEST_F(open_stay, the_limits_come_from_portelia_ini_and_a_bad_line_keeps_the_default) {
  const std::string kept = text_of(u8"（既定値を使います）");
  const settings_case cases[] = {
      {"no file", "<missing>", 16 * hour, {}},
      {"no [clock] section", "[month]\r\nclosing_day = 20\r\n", 16 * hour, {}},
      {"a limit", "[clock]\r\nopen_stay = 12:30\r\n", 12 * hour + 30 * 60, {}},
      {"LF only", "[clock]\nopen_stay = 99:59\n", 99 * hour + 59 * 60, {}},
      {"a limit of 0", "[clock]\r\nopen_stay = 0:00\r\n", 0, {}},
      {"a bad value", "; office\r\n[clock]\r\nopen_stay = soon\r\n", 16 * hour,
       {"portelia.ini 3" + text_of(u8"行: ")}},
      {"a bad line elsewhere keeps the limit",
       "[month]\r\nclosing_day = 31\r\n[clock]\r\nopen_stay = 8:00\r\n", 8 * hour, {"portelia.ini 2" + text_of(u8"行: ")}},
      {"unreadable", "<folder>", 16 * hour, {"portelia.ini" + text_of(u8": 読めません")}},
  };
  for (const settings_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("portelia.ini");
    if (c.file == "<folder>") {
      std::filesystem::create_directory("portelia.ini");
    } else if (c.file != "<missing>") {
      write_file("portelia.ini", c.file);
    }
    std::vector<std::string> problems;
    const open_stay_limits limits = open_stay_read(&problems);
    EXPECT_EQ(limits.standard, c.standard);
    ASSERT_EQ(problems.size(), c.problems.size());
    for (size_t i = 0; i < problems.size(); ++i) {
      EXPECT_TRUE(problems[i].starts_with(c.problems[i])) << problems[i];
      EXPECT_TRUE(problems[i].ends_with(kept)) << problems[i];
    }
  }
}

}  // namespace
