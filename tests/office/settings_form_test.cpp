// The forms' mapping to and from portelia.ini without a server: a form shown
// and posted unchanged gives the settings back, and a person's form changes
// that person's section only.
#include <gtest/gtest.h>

#include "formats/text_code.h"
#include "office/settings_form.h"
#include "tests/office/test_text.h"
#include "tests/office/office_session.h"

namespace {

month_settings read_clean(const std::string& utf8_text) {
  std::vector<settings_problem> problems;
  month_settings settings = read_month_settings(sjis(utf8_text), &problems);
  EXPECT_TRUE(problems.empty()) << utf8_text;
  return settings;
}

form_fields as_form(const std::map<std::string, std::string>& values) {
  return form_fields(values.begin(), values.end());
}

struct settings_file {
  const char* label;
  const char* text;
};

void PrintTo(const settings_file& f, std::ostream* out) { *out << f.label; }

class settings_form_round_trip : public ::testing::TestWithParam<settings_file> {};

TEST_P(settings_form_round_trip, the_form_shown_posts_back_the_same_settings) {
  const month_settings read = read_clean(GetParam().text);
  const std::map<std::string, std::string> values = settings_form_values(read);
  EXPECT_EQ(values.size(), settings_form_keys.size());
  month_settings posted;
  std::vector<std::string> problems;
  EXPECT_TRUE(read_settings_form(as_form(values), read, &posted, &problems));
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(posted, read);
}

INSTANTIATE_TEST_SUITE_P(files, settings_form_round_trip,
                         ::testing::Values(settings_file{"empty", ""},
                                           settings_file{"every key",
                                           "[month]\nclosing_day = 20\ndays_off = 12/29-1/3 8/13-8/15 5/5\n"
                                           "break = 6:00=0:45 8:00=1:00 10:00=1:30\nscheduled_days = 日土\n"
                                           "round_month = 30\nholidays_off = no\n[clock]\nopen_stay = 99:59\n"},
                                           settings_file{"limits and a person",
                                           "[month]\nscheduled_days =\nscheduled_hours = 24:00\nday_starts = 23:59\n"
                                           "break = none\nweek_starts = 土\nlegal_day_off = 水\nweekly_limit = 44\n"
                                           "[人 佐藤]\nscheduled_hours = 4:00\n"}));

struct person_case {
  const char* name;
  std::vector<std::pair<const char*, const char*>> fields;
  const char* after;  // the people's sections after the post; null: refused
  const char* problem;
};

void PrintTo(const person_case& c, std::ostream* out) {
  *out << "name " << one_line(c.name);
  for (const auto& [key, value] : c.fields) *out << ", " << key << " = " << one_line(value);
}

class person_form_test : public ::testing::TestWithParam<person_case> {};

TEST_P(person_form_test, a_post_changes_the_one_section_or_is_refused) {
  const char* people = "[人 佐藤]\nscheduled_days = 月水金\n[人 山田]\nopen_stay = 20:00\n";
  const month_settings current = read_clean(std::string("[month]\nclosing_day = 10\n") + people);
  form_fields form{{"name", GetParam().name}};
  for (const auto& [key, value] : GetParam().fields) form.emplace(key, value);
  month_settings posted;
  std::string name;
  std::vector<std::string> problems;
  const bool accepted = read_person_form(form, current, &posted, &name, &problems);
  if (GetParam().after == nullptr) {
    EXPECT_FALSE(accepted);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front(), GetParam().problem);
    return;
  }
  ASSERT_TRUE(accepted) << problems.front();
  EXPECT_EQ(name, sjis(GetParam().name));
  month_settings expected = read_clean(std::string("[month]\nclosing_day = 10\n") + GetParam().after);
  EXPECT_EQ(posted, expected);
}

INSTANTIATE_TEST_SUITE_P(
    posts, person_form_test,
    ::testing::Values(
        // An empty key is removed, a given one set; the order of the people stays.
        person_case{"佐藤",
                    {{"scheduled_days", ""}, {"scheduled_hours", "6:00"}, {"break", " "}},
                    "[人 佐藤]\nscheduled_hours = 6:00\n[人 山田]\nopen_stay = 20:00\n",
                    nullptr},
        person_case{"佐藤", {}, "[人 山田]\nopen_stay = 20:00\n", nullptr},
        person_case{"鈴木",
                    {{"open_stay", "12:00"}, {"break", "6:00=1:00"}},
                    "[人 佐藤]\nscheduled_days = 月水金\n[人 山田]\nopen_stay = 20:00\n"
                    "[人 鈴木]\nopen_stay = 12:00\nbreak = 6:00=1:00\n",
                    nullptr},
        person_case{"鈴木", {{"scheduled_days", ""}},
                    "[人 佐藤]\nscheduled_days = 月水金\n[人 山田]\nopen_stay = 20:00\n", nullptr},
        // Keys of other sections are not a person's.
        person_case{"山田", {{"closing_day", "5"}, {"open_stay", "1:00"}},
                    "[人 佐藤]\nscheduled_days = 月水金\n[人 山田]\nopen_stay = 1:00\n", nullptr},
        person_case{"佐藤", {{"scheduled_hours", "25:00"}}, nullptr, "scheduled_hours は 0:00 から 24:00 の時間です"},
        person_case{"佐藤", {{"break", "law"}, {"break", "none"}}, nullptr, "break が二つ以上あります"},
        person_case{"佐藤", {{"open_stay", "1:00\r\nbreak = none"}}, nullptr, "open_stay は一行で書いてください"},
        person_case{"", {{"open_stay", "1:00"}}, nullptr, "名前がありません"},
        // U+301C becomes the Shift-JIS wave dash, which reads back as U+FF5E.
        person_case{"波〜", {{"open_stay", "1:00"}}, nullptr, "名前「波〜」には Shift-JIS で書けない文字があります"},
        person_case{"Zoë😀", {{"open_stay", "1:00"}}, nullptr, "名前「Zoë😀」には Shift-JIS で書けない文字があります"},
        person_case{"佐藤\n", {}, nullptr, "名前に改行などの制御文字があります"},
        person_case{" 佐藤", {{"open_stay", "1:00"}}, nullptr, "名前「 佐藤」は portelia.ini の見出しに書けません"},
        person_case{"佐藤　", {{"open_stay", "1:00"}}, nullptr, "名前「佐藤　」は portelia.ini の見出しに書けません"}));

TEST(person_form_values, a_section_shows_the_keys_it_sets_in_the_files_words) {
  const month_settings read =
      read_clean("[人 佐藤]\nscheduled_days = 金 月\nbreak = 6:00=0:30\n[人 山田]\n");
  const std::map<std::string, std::string> sato = person_form_values(read.people.at(0));
  EXPECT_EQ(sato, (std::map<std::string, std::string>{{"scheduled_days", "月金"}, {"break", "6:00=0:30"}}));
  EXPECT_TRUE(person_form_values(read.people.at(1)).empty());
}

TEST(name_round_trips, names_the_page_cannot_post_back_unchanged_are_found) {
  EXPECT_TRUE(name_round_trips(sjis("佐藤")));
  EXPECT_TRUE(name_round_trips("ABC"));
  EXPECT_FALSE(name_round_trips("\x82"));             // a lead byte alone
  EXPECT_FALSE(name_round_trips("\x85\x40"));         // a code Shift-JIS leaves empty
}

}  // namespace
