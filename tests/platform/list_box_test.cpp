// The list box as the presence list uses it: sorted insert, duplicates,
// whole rows,
// delete of the first match, and LB_GETTEXT into the caller's buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/headless/headless.h"
#include "platform/win32/win32.h"
#include "platform/window/list_box_order.h"
#include "recording.h"

namespace {

using strings = std::vector<std::string>;

class list_box_test : public ::testing::Test {
 protected:
  void SetUp() override {
    recording::start();
    main = recording::create_main(recording::program_module());
    list = CreateWindowExA(0, "LISTBOX", nullptr,
                           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, 10,
                           60, 200, 100, main, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
  }
  LRESULT add(const std::string& s) {
    return SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  // Deletes the first item equal to `s`, as the program does.
  void remove_first(const std::string& s) {
    LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    char buffer[256];
    for (LRESULT i = 0; i < n; ++i) {
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      if (s == buffer) {
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        return;
      }
    }
  }
  HWND main = nullptr;
  HWND list = nullptr;
};

struct sort_case {
  const char* name;
  strings added;
  strings expected;
};

void PrintTo(const sort_case& c, std::ostream* out) { *out << c.name; }

class sorted_insert : public list_box_test, public ::testing::WithParamInterface<sort_case> {};

TEST_P(sorted_insert, keeps_the_order_of_the_system_list_box) {
  for (const auto& s : GetParam().added) add(s);
  EXPECT_EQ(headless::list_items(list), GetParam().expected);
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(GetParam().expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    cases, sorted_insert,
    ::testing::Values(
        sort_case{"ascii", {"suzuki", "abe", "tanaka"}, {"abe", "suzuki", "tanaka"}},
        // Shift-JIS bytes compare as unsigned: kana (0x83..) before kanji (0x8E..).
        // (The system's list box agrees here; it differs for half-width kana,
        // hiragana against katakana and hyphens, which names rarely hold.)
        sort_case{"kana_before_kanji", {"山田", "アベ", "佐藤"}, {"アベ", "佐藤", "山田"}},
        sort_case{"ascii_before_double_byte", {"山田", "Zed"}, {"Zed", "山田"}},
        sort_case{"prefix_first", {"abc", "ab", "a"}, {"a", "ab", "abc"}},
        sort_case{"duplicates_allowed", {"佐藤", "山田", "佐藤"}, {"佐藤", "佐藤", "山田"}},
        sort_case{"empty_name", {"b", ""}, {"", "b"}},
        // Single-byte letters compare without case.
        sort_case{"case_ignored", {"山田太郎", "Bob", "alice"}, {"alice", "Bob", "山田太郎"}},
        sort_case{"case_ignored_on_later_letters", {"abD", "abc", "ABE"}, {"abc", "abD", "ABE"}},
        // Letters fold to lower case, so "_" (between the cases) sorts before them.
        sort_case{"underscore_before_letters", {"b", "_", "B"}, {"_", "B", "b"}},
        // A text equal to listed ones but for case goes before them (as
        // the system's list box does under Wine).
        sort_case{"case_only_ties_newest_first", {"bob", "BOB", "Bob"}, {"Bob", "BOB", "bob"}},
        sort_case{"case_only_ties_newest_first_again", {"BOB", "bob", "Bob"}, {"Bob", "bob", "BOB"}},
        // The second byte of a double-byte character is not a letter: ア
        // (0x83 0x41) and ヂ (0x83 0x61) stay apart.
        sort_case{"trail_bytes_keep_their_case", {"ヂ", "ア"}, {"ア", "ヂ"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct height_case {
  const char* name;
  DWORD style;
  int height;
  int expected;  // outer height
};

void PrintTo(const height_case& c, std::ostream* out) { *out << c.name; }

class list_box_height : public list_box_test, public ::testing::WithParamInterface<height_case> {};

// Rows are 16 pixels high (the headless system font); a border takes 1 pixel
// on each side.
TEST_P(list_box_height, shows_whole_rows_unless_asked_not_to) {
  const height_case& c = GetParam();
  HWND box = CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | c.style, 0, 0, 200,
                             c.height, main, nullptr, nullptr, nullptr);
  RECT r;
  ASSERT_TRUE(GetWindowRect(box, &r));
  EXPECT_EQ(r.bottom - r.top, c.expected);
  EXPECT_EQ(r.right - r.left, 200);
}

INSTANTIATE_TEST_SUITE_P(
    cases, list_box_height,
    ::testing::Values(height_case{"half_row_dropped", WS_BORDER | LBS_SORT, 100, 98},
                      height_case{"whole_rows_kept", WS_BORDER, 98, 98},
                      height_case{"without_border", 0, 100, 96},
                      height_case{"no_integral_height", WS_BORDER | LBS_NOINTEGRALHEIGHT, 100, 100},
                      height_case{"less_than_a_row_kept", WS_BORDER, 10, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(list_box_test, add_returns_the_index_where_the_item_went) {
  EXPECT_EQ(add("m"), 0);
  EXPECT_EQ(add("z"), 1);
  EXPECT_EQ(add("a"), 0);
  EXPECT_EQ(add("m"), 1);  // before the equal one, as the system's list box
}

struct delete_case {
  const char* name;
  strings added;
  std::string removed;
  strings expected;
};

void PrintTo(const delete_case& c, std::ostream* out) { *out << c.name; }

class delete_first_match : public list_box_test, public ::testing::WithParamInterface<delete_case> {};

TEST_P(delete_first_match, leaves_the_rest) {
  for (const auto& s : GetParam().added) add(s);
  remove_first(GetParam().removed);
  EXPECT_EQ(headless::list_items(list), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    cases, delete_first_match,
    ::testing::Values(delete_case{"one_of_two_equal", {"佐藤", "山田", "佐藤"}, "佐藤", {"佐藤", "山田"}},
                      delete_case{"only_item", {"山田"}, "山田", {}},
                      delete_case{"not_there", {"佐藤", "山田"}, "鈴木", {"佐藤", "山田"}},
                      delete_case{"prefix_is_not_a_match", {"佐藤一"}, "佐藤", {"佐藤一"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(list_box_test, get_text_copies_with_a_terminating_zero_and_returns_the_length) {
  add("佐藤");
  add("abe");
  char buffer[256];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_STREQ(buffer, "佐藤");
  EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 1, 0), 4);
  std::string longest(255, 'n');
  add(longest);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 255);
  EXPECT_EQ(std::string(buffer), longest);
}

TEST_F(list_box_test, bad_indexes_give_lb_err_and_change_nothing) {
  add("a");
  char buffer[8] = "keep";
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(buffer)), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, 0), LB_ERR);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(headless::list_items(list), strings{"a"});
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 0);  // the count left
}

TEST_F(list_box_test, clicks_send_notifications_to_the_parent) {
  add("a");
  add("b");
  recording::log().clear();
  headless::click_list_item(list, 1);
  headless::double_click(list);  // below the items: no new selection
  std::vector<recording::entry> expected = {
      {"main", WM_COMMAND, MAKEWPARAM(1, LBN_SELCHANGE)},
      {"main", WM_COMMAND, MAKEWPARAM(1, LBN_DBLCLK)},
  };
  EXPECT_EQ(recording::log(), expected);
}


// Long runs of adds and deletes in random order, checked step by step
// against a plain vector kept the way a list box keeps its items: a sorted
// add goes after every item that does not sort after it; deletes and
// positional inserts land anywhere, so the list grows, shrinks to nothing
// and grows again across many hundreds of items.
struct churn_case {
  const char* name;
  DWORD sort;            // LBS_SORT or 0
  int names;             // distinct names drawn from: few give many duplicates
  int steps;
  int delete_percent;    // of steps after the list has grown
  bool positional;       // adds are LB_INSERTSTRING at a random row
};

void PrintTo(const churn_case& c, std::ostream* out) { *out << c.name; }

class list_churn : public list_box_test, public ::testing::WithParamInterface<churn_case> {};

TEST_P(list_churn, keeps_the_same_items_in_the_same_order_as_a_plain_list) {
  const churn_case& c = GetParam();
  HWND box = CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | c.sort, 0, 0, 100, 100, main,
                             reinterpret_cast<HMENU>(2), nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  std::mt19937 random(20260401);
  strings model;
  auto name_of = [&](int i) {
    // Shift-JIS and ASCII names, some a prefix of another.
    static const char* const stems[] = {"山田", "佐藤", "abe", "アベ", "ab", ""};
    return std::string(stems[i % 6]) + std::to_string(i / 6);
  };
  auto check_all = [&](int step) {
    ASSERT_EQ(headless::list_items(box), model) << "after step " << step;
    ASSERT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(model.size()));
    char buffer[256];
    for (size_t i = 0; i < model.size(); ++i) {
      ASSERT_EQ(SendMessageA(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer)),
                static_cast<LRESULT>(model[i].size()));
      ASSERT_EQ(model[i], buffer) << "row " << i << " after step " << step;
    }
  };
  for (int step = 0; step < c.steps; ++step) {
    // The first third only grows, then the list goes up and down, and the
    // last stretch deletes more than it adds.
    int deletes = step < c.steps / 3 ? 0 : step > c.steps * 3 / 4 ? 90 : c.delete_percent;
    if (!model.empty() && static_cast<int>(random() % 100) < deletes) {
      size_t row = random() % model.size();
      ASSERT_EQ(SendMessageA(box, LB_DELETESTRING, row, 0), static_cast<LRESULT>(model.size() - 1));
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(row));
    } else {
      std::string text = name_of(static_cast<int>(random() % static_cast<unsigned>(c.names)));
      size_t at = model.size();
      LRESULT got;
      if (c.positional) {
        at = random() % (model.size() + 1);
        got = SendMessageA(box, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(text.c_str()));
      } else {
        if (c.sort) {
          at = static_cast<size_t>(std::upper_bound(model.begin(), model.end(), text,
                                                    [](const std::string& a, const std::string& b) {
                                                      return platform::list_box_sorts_before(a, b);
                                                    }) -
                                   model.begin());
        }
        got = SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      }
      ASSERT_EQ(got, static_cast<LRESULT>(at)) << "add of " << text << " at step " << step;
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), text);
    }
    if (step % 700 == 0) check_all(step);
  }
  check_all(c.steps);
  SendMessageA(box, LB_RESETCONTENT, 0, 0);
  model.clear();
  check_all(c.steps + 1);
}

INSTANTIATE_TEST_SUITE_P(
    cases, list_churn,
    ::testing::Values(churn_case{"sorted_many_duplicates", LBS_SORT, 40, 4000, 40, false},
                      churn_case{"sorted_mostly_distinct", LBS_SORT, 100000, 4000, 30, false},
                      churn_case{"unsorted_appends", 0, 500, 3000, 40, false},
                      churn_case{"unsorted_inserts_anywhere", 0, 500, 3000, 40, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(list_box_test, a_sorted_fill_in_reverse_order_comes_out_ascending) {
  // Every add goes to the front: the worst order for a list kept as one array.
  strings expected;
  for (int i = 2999; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%05d", i);
    EXPECT_EQ(add(name), 0);
  }
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "n%05d", i);
    expected.push_back(name);
  }
  EXPECT_EQ(headless::list_items(list), expected);
  remove_first("n01500");
  expected.erase(expected.begin() + 1500);
  EXPECT_EQ(headless::list_items(list), expected);
}

}  // namespace
