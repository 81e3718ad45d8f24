// 今日's view read from the end of the movement log: what it shows must be
// what the whole log says about the current work day, wherever the reads
// back through the log cut its lines, and it must not read the log's past.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "formats/data_files.h"
#include "office/today_view.h"
#include "report/civil_time.h"
#include "report/corrections.h"
#include "storage/data_store.h"
#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int64_t hour = 3600;
const int64_t today = days_from_date(2026, 4, 10);  // a Friday
constexpr size_t chunk = 64 * 1024;                 // what today_view.cpp reads at a time

// A movement as a test writes and reads it: civil seconds, in or out, name.
struct move {
  int64_t at;
  bool in;
  std::string name;
};

std::string log_of(const std::vector<move>& moves, bool crlf) {
  std::string log;
  for (const move& m : moves) {
    std::string line = log_line(m.at, m.in ? in_label : out_label, m.name);
    if (!crlf) line.erase(line.size() - 2, 1);
    log += line;
  }
  return log;
}

// Movements of `people` people on the days [first, last), in 8:00 and out
// 17:00, stamped a few seconds apart.
std::vector<move> past_days(int64_t first, int64_t last, int people) {
  std::vector<move> moves;
  for (int64_t day = first; day < last; ++day) {
    for (int p = 0; p < people; ++p) moves.push_back({day * seconds_per_day + 8 * hour + p, true, "old" + std::to_string(p)});
    for (int p = 0; p < people; ++p) moves.push_back({day * seconds_per_day + 17 * hour + p, false, "old" + std::to_string(p)});
  }
  return moves;
}

// `moves` with stays of others between `from` and `to` (civil seconds)
// inserted after the moves before `from`: more than a chunk of lines, so that
// what comes before them is read only when the view reaches back for it.
std::vector<move> with_busy_time(std::vector<move> moves, int64_t from, int64_t to) {
  std::vector<move> busy;
  for (int64_t at = from; at + 1 < to && busy.size() < 4000; at += 2) {
    const std::string name = "busy" + std::to_string(busy.size() / 2 % 50);
    busy.push_back({at, true, name});
    busy.push_back({at + 1, false, name});
  }
  size_t before = 0;
  while (before < moves.size() && moves[before].at < from) ++before;
  moves.insert(moves.begin() + static_cast<long>(before), busy.begin(), busy.end());
  return moves;
}

// What the page shows: the movements from the work day's start on, and the
// flags of the day, as "HH:MM:SS in|out name" and "name kind".
std::vector<std::string> shown_movements(const today_view& view) {
  std::vector<std::string> shown;
  for (const movement& m : view.log.movements) {
    if (m.voided || m.at < view.day * seconds_per_day + view.day_starts) continue;
    const int64_t s = m.at % seconds_per_day;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    shown.push_back(std::string(text) + (m.in ? " in " : " out ") + view.log.people[static_cast<size_t>(m.person)].name);
  }
  return shown;
}

std::vector<std::string> expected_movements(const std::vector<move>& moves, int64_t day_start) {
  std::vector<std::string> shown;
  for (const move& m : moves) {
    if (m.at < day_start) continue;
    const int64_t s = m.at % seconds_per_day;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    shown.push_back(std::string(text) + (m.in ? " in " : " out ") + m.name);
  }
  return shown;
}

std::vector<std::string> shown_flags(const today_view& view) {
  std::vector<std::string> flags;
  for (const work_day& d : view.days.days) {
    for (const day_flag& f : d.flags) {
      const char* kind = f.kind == flag_kind::forgotten_out    ? "forgotten_out"
                         : f.kind == flag_kind::out_without_in ? "out_without_in"
                         : f.kind == flag_kind::long_stay      ? "long_stay"
                         : f.kind == flag_kind::clock_back     ? "clock_back"
                                                               : "shared_name";
      flags.push_back(view.log.people[static_cast<size_t>(d.person)].name + " " + kind);
    }
  }
  return flags;
}

// The real store, counting the bytes read from in_out.txt.
class counting_store final : public data_store {
 public:
  explicit counting_store(data_store& real) : real_(real) {}
  read_status read(const char* name, int64_t offset, size_t max, std::string* bytes, int64_t* size) override {
    const read_status status = real_.read(name, offset, max, bytes, size);
    if (std::string(name).find("in_out.txt") != std::string::npos) log_bytes += bytes->size();
    return status;
  }
  int64_t append(const char* name, const char* bytes, size_t size) override { return real_.append(name, bytes, size); }
  bool cut(const char* name, int64_t size) override { return real_.cut(name, size); }
  bool stage(const char* name, const char* bytes, size_t size) override { return real_.stage(name, bytes, size); }
  bool commit(const char* staged, const char* name) override { return real_.commit(staged, name); }
  bool sync(const char* name) override { return real_.sync(name); }
  bool sync_folder(const char* name) override { return real_.sync_folder(name); }
  bool remove(const char* name) override { return real_.remove(name); }
  read_status modified(const char* name, int64_t* seconds) override { return real_.modified(name, seconds); }

  size_t log_bytes = 0;

 private:
  data_store& real_;
};

// Puts a store in front for a scope.
struct store_in_front {
  explicit store_in_front(data_store* store) { set_data_store(store); }
  ~store_in_front() { set_data_store(nullptr); }
};

struct today_case {
  const char* what;
  std::vector<move> moves;     // the whole log, in order
  int64_t now;                 // civil seconds
  std::vector<std::string> flags;  // expected on the current work day
  int64_t day = today;         // the current work day expected
  int64_t person_open_stay = 0;    // baba's own open-stay limit ([人 baba]); 0 none
};

std::vector<today_case> today_cases() {
  const int64_t t = today * seconds_per_day;
  std::vector<today_case> cases;
  {
    std::vector<move> moves = past_days(today - 60, today - 1, 40);  // ~190 KiB
    moves.insert(moves.end(), {{t + 8 * hour, true, "aoki"}, {t + 8 * hour + 1800, true, "baba"},
                               {t + 11 * hour, false, "aoki"}});
    cases.push_back({"today after two months of the past", moves, t + 12 * hour, {}});
  }
  {
    std::vector<move> moves = past_days(today - 10, today - 1, 10);
    // Today alone is longer than three chunks.
    for (int i = 0; i < 6000; ++i) moves.push_back({t + 5 * hour + i * 5, i % 2 == 0, "many"});
    cases.push_back({"today longer than three reads", moves, t + 20 * hour, {}});
  }
  // Night shifts, with a busy time between their in and the day start.
  cases.push_back({"a night shift across the day start",
                   with_busy_time({{t - 2 * seconds_per_day + 9 * hour, true, "aoki"},
                                   {t - 2 * seconds_per_day + 17 * hour, false, "aoki"},
                                   {t - 2 * hour, true, "baba"},
                                   {t + 6 * hour, false, "baba"},
                                   {t + 8 * hour, true, "aoki"}},
                                  t - 2 * hour + 1, t + 5 * hour),
                   t + 9 * hour,
                   {}});
  cases.push_back({"a night shift still in before the day start",
                   with_busy_time({{t - 3 * hour, true, "baba"}, {t + 2 * hour, true, "aoki"}}, t - 3 * hour + 1,
                                  t + 2 * hour),
                   t + 4 * hour,
                   {},
                   today - 1});
  // A stay open since the day before yesterday ends today: it is read
  // because the person's own open-stay limit reaches back that far.
  cases.push_back({"a stay open longer than a day ends today",
                   with_busy_time({{t - seconds_per_day - 2 * hour, true, "baba"}, {t + 6 * hour, false, "baba"}},
                                  t - seconds_per_day - 2 * hour + 1, t + 5 * hour),
                   t + 7 * hour,
                   {},
                   today,
                   40 * hour});
  cases.push_back({"an out whose in is past the open-stay limit",
                   {{t - 2 * seconds_per_day, true, "baba"}, {t + 6 * hour, false, "baba"}},
                   t + 7 * hour,
                   {"baba out_without_in"}});
  cases.push_back({"no line of today", past_days(today - 20, today - 5, 5), t + 10 * hour, {}});
  cases.push_back({"an empty log", {}, t + 10 * hour, {}});
  return cases;
}

class today_view_test : public ::testing::Test {
 protected:
  void SetUp() override { folder.set_env("TZ", "UTC0"); }

  bool read(const std::vector<move>& moves, bool crlf, int64_t now, today_view* view, int64_t person_open_stay = 0) {
    EXPECT_TRUE(write_file(folder / "in_out.txt", log_of(moves, crlf)));
    month_settings office;
    if (person_open_stay > 0) {
      office.people.push_back({});
      office.people.back().name = "baba";
      office.people.back().open_stay = person_open_stay;
    }
    std::string error;
    const bool read = read_today({folder.path().string()}, office, now, view, &error);
    EXPECT_TRUE(read) << error;
    return read;
  }

  temp_folder folder{"today-view"};
};

TEST_F(today_view_test, shows_what_the_whole_log_says_of_the_work_day) {
  for (const today_case& c : today_cases()) {
    for (const bool crlf : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (crlf ? ", CR LF" : ", LF"));
      today_view view;
      if (!read(c.moves, crlf, c.now, &view, c.person_open_stay)) continue;
      EXPECT_EQ(view.day, c.day);
      EXPECT_EQ(shown_movements(view), expected_movements(c.moves, c.day * seconds_per_day + 5 * hour));
      EXPECT_EQ(shown_flags(view), c.flags);
    }
  }
}

// Wherever the reads back from the end cut a line, the line is read whole:
// the end of the log moves by one byte at a time over a line's length, so
// that each chunk edge falls on every byte of a line (CR and LF included).
TEST_F(today_view_test, lines_cut_by_a_chunk_edge_are_read_whole) {
  const int64_t t = today * seconds_per_day;
  std::vector<move> moves = past_days(today - 3, today - 1, 30);
  const size_t first_today = moves.size();
  for (int i = 0; i < 4000; ++i) moves.push_back({t + 5 * hour + i * 7, i % 2 == 0, "p" + std::to_string(i / 2 % 7)});
  ASSERT_GT(log_of(std::vector<move>(moves.begin() + static_cast<long>(first_today), moves.end()), true).size(),
            2 * chunk);
  for (const bool crlf : {true, false}) {
    for (size_t shift = 0; shift < 45; ++shift) {
      SCOPED_TRACE(std::to_string(shift) + (crlf ? " CR LF" : " LF"));
      // The last stay's name (in and out) grows.
      moves.back().name = moves[moves.size() - 2].name = "last" + std::string(shift, 'x');
      today_view view;
      if (!read(moves, crlf, t + 23 * hour, &view)) continue;
      EXPECT_EQ(shown_movements(view), expected_movements(moves, t + 5 * hour));
      EXPECT_EQ(shown_flags(view), std::vector<std::string>{});
    }
  }
}

// The cost of the view does not grow with the log: of a long past it reads
// one chunk.
TEST_F(today_view_test, reads_only_the_end_of_a_long_log) {
  const int64_t t = today * seconds_per_day;
  std::vector<move> moves = past_days(today - 400, today - 1, 50);
  moves.push_back({t + 8 * hour, true, "aoki"});
  ASSERT_TRUE(write_file(folder / "in_out.txt", log_of(moves, true)));
  ASSERT_GT(read_file(folder / "in_out.txt").size(), 20 * chunk);
  counting_store counting(data_files());
  store_in_front in_front(&counting);
  today_view view;
  std::string error;
  ASSERT_TRUE(read_today({folder.path().string()}, month_settings{}, t + 9 * hour, &view, &error)) << error;
  EXPECT_EQ(shown_movements(view), std::vector<std::string>{"08:00:00 in aoki"});
  EXPECT_LE(counting.log_bytes, 2 * chunk);
}

// Who is in comes from the cards' state files: in since the state file was
// last written, in the roster's order; a state of 0 or no state file is out.
TEST_F(today_view_test, who_is_in_comes_from_the_state_files) {
  const int64_t t = today * seconds_per_day;
  ASSERT_TRUE(write_file(folder / "idm_list.txt", roster_line("0101010101010101", t - 99 * hour, "aoki") +
                                                      roster_line("0202020202020202", t - 99 * hour, "baba") +
                                                      roster_line("0303030303030303", t - 99 * hour, "chiba") +
                                                      roster_line("0404040404040404", t - 99 * hour, "doi")));
  ASSERT_TRUE(write_file(folder / "0101010101010101_inf.txt", "state 0\r\n"));
  ASSERT_TRUE(write_file(folder / "0202020202020202_inf.txt", "state 1\r\n"));
  ASSERT_TRUE(write_file(folder / "0404040404040404_inf.txt", "state 1\r\n"));
  ASSERT_TRUE(set_file_time(folder / "0202020202020202_inf.txt", t + 8 * hour));
  ASSERT_TRUE(set_file_time(folder / "0404040404040404_inf.txt", t - 3 * hour));
  today_view view;
  ASSERT_TRUE(read({}, true, t + 9 * hour, &view));
  ASSERT_EQ(view.present.size(), 2u);
  EXPECT_EQ(view.present[0].name_utf8, "baba");
  EXPECT_EQ(view.present[0].since, t + 8 * hour);
  EXPECT_EQ(view.present[1].name_utf8, "doi");
  EXPECT_EQ(view.present[1].since, t - 3 * hour);
}

TEST_F(today_view_test, a_missing_log_is_an_error_naming_it) {
  today_view view;
  std::string error;
  EXPECT_FALSE(read_today({folder.path().string()}, month_settings{}, today * seconds_per_day, &view, &error));
  EXPECT_NE(error.find("in_out.txt"), std::string::npos) << error;
}

}  // namespace

// Corrections in force reach today's view as they reach the month close: an
// added in mends today's out without one, a voided line of today is no
// longer shown, and an undone correction counts nowhere.
TEST_F(today_view_test, shows_the_corrections_in_force) {
  const int64_t t = today * seconds_per_day;
  const std::vector<move> moves = {{t + 9 * hour, false, "baba"}, {t + 10 * hour, true, "aoki"},
                                   {t + 11 * hour, true, "chiba"}};
  correction add_in;
  add_in.in = true;
  add_in.at = t + 8 * hour;
  add_in.name = "baba";
  add_in.by = "kanri";
  add_in.reason = "wasure";
  correction void_aoki;
  void_aoki.add = false;
  void_aoki.void_line = 2;
  const std::string aoki_line = log_line(t + 10 * hour, in_label, "aoki");
  void_aoki.void_text = aoki_line.substr(0, aoki_line.size() - 2);
  void_aoki.by = "kanri";
  void_aoki.reason = "machigai";
  correction add_chiba_out = add_in;
  add_chiba_out.in = false;
  add_chiba_out.at = t + 12 * hour;
  add_chiba_out.name = "chiba";
  const std::string chiba_line = correction_line(add_chiba_out, t + 13 * hour);
  correction undo_chiba;
  undo_chiba.add = false;
  undo_chiba.voids_correction = true;
  undo_chiba.void_line = 3;
  undo_chiba.void_text = chiba_line.substr(0, chiba_line.size() - 2);
  undo_chiba.by = "kanri";
  undo_chiba.reason = "torikeshi";
  ASSERT_TRUE(write_file(folder / "corrections.txt", correction_line(add_in, t + 13 * hour) +
                                                         correction_line(void_aoki, t + 13 * hour) + chiba_line +
                                                         correction_line(undo_chiba, t + 13 * hour)));
  today_view view;
  ASSERT_TRUE(read(moves, true, t + 14 * hour, &view));
  EXPECT_EQ(shown_movements(view),
            (std::vector<std::string>{"08:00:00 in baba", "09:00:00 out baba", "11:00:00 in chiba"}));
  EXPECT_EQ(shown_flags(view), std::vector<std::string>{});
}
