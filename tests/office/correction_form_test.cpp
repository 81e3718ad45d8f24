// The 訂正 forms as a person may fill them: what is taken, and what is refused
// with a message naming the field, before anything is written.
#include <gtest/gtest.h>

#include <string>

#include "office/correction_form.h"
#include "report/civil_time.h"

namespace {

correction_form filled_add() { return {"", "out", "2026-04-01T18:00", "山田 太郎", "", "総務 田中", "押し忘れ"}; }
correction_form filled_void() { return {"0", "", "", "", "12", "総務", "二度かざした"}; }

TEST(correction_form, an_added_movement_is_read_into_shift_jis_with_its_time) {
  correction_request r;
  std::string error;
  ASSERT_TRUE(read_correction_form(filled_add(), true, 1, &r, &error)) << error;
  EXPECT_TRUE(r.fix.add);
  EXPECT_FALSE(r.fix.in);
  EXPECT_EQ(r.fix.at, days_from_date(2026, 4, 1) * seconds_per_day + 18 * 3600);
  EXPECT_EQ(r.fix.name, "\x8e\x52\x93\x63 \x91\xbe\x98\x59");  // 山田 太郎
  EXPECT_EQ(r.name_utf8, "山田 太郎");
  EXPECT_EQ(r.folder, 0u);

  correction_form seconds = filled_add();
  seconds.time = "2026-04-01 18:00:30";
  seconds.folder = "1";
  ASSERT_TRUE(read_correction_form(seconds, true, 2, &r, &error)) << error;
  EXPECT_EQ(r.fix.at, days_from_date(2026, 4, 1) * seconds_per_day + 18 * 3600 + 30);
  EXPECT_EQ(r.folder, 1u);
}

TEST(correction_form, a_void_names_a_log_line_or_an_earlier_correction) {
  correction_request r;
  std::string error;
  ASSERT_TRUE(read_correction_form(filled_void(), false, 1, &r, &error)) << error;
  EXPECT_FALSE(r.fix.add);
  EXPECT_FALSE(r.fix.voids_correction);
  EXPECT_EQ(r.fix.void_line, 12);
  correction_form undo = filled_void();
  undo.line = "c3";
  ASSERT_TRUE(read_correction_form(undo, false, 1, &r, &error)) << error;
  EXPECT_TRUE(r.fix.voids_correction);
  EXPECT_EQ(r.fix.void_line, 3);
}

struct refused_form {
  const char* story;
  bool add;
  correction_form form;
  const char* message_part;  // the message names the field or what to do
};

const refused_form refused[] = {
    {"no direction", true, {"", "sideways", "2026-04-01T18:00", "山田", "", "総務", "忘れ"}, "入室か退室"},
    {"a day April has not", true, {"", "out", "2026-04-31T18:00", "山田", "", "総務", "忘れ"}, "日時"},
    {"an hour past the day", true, {"", "out", "2026-04-01T24:00", "山田", "", "総務", "忘れ"}, "日時"},
    {"no time", true, {"", "out", "", "山田", "", "総務", "忘れ"}, "日時"},
    {"a time with trailing text", true, {"", "out", "2026-04-01T18:00x", "山田", "", "総務", "忘れ"}, "日時"},
    {"no name", true, {"", "out", "2026-04-01T18:00", "", "", "総務", "忘れ"}, "氏名"},
    {"a name of blanks", true, {"", "out", "2026-04-01T18:00", " 　 ", "", "総務", "忘れ"}, "氏名"},
    {"a TAB in the name", true, {"", "out", "2026-04-01T18:00", "山\t田", "", "総務", "忘れ"}, "制御文字"},
    {"a line end in the reason", true, {"", "out", "2026-04-01T18:00", "山田", "", "総務", "忘れ\r\nx"}, "制御文字"},
    {"a C1 control in who", true, {"", "out", "2026-04-01T18:00", "山田", "", "総\u0085務", "忘れ"}, "制御文字"},
    {"a DEL in who", true, {"", "out", "2026-04-01T18:00", "山田", "", "総\x7f務", "忘れ"}, "制御文字"},
    {"a character Shift-JIS has not", true, {"", "out", "2026-04-01T18:00", "山田😀", "", "総務", "忘れ"},
     "Shift-JIS"},
    {"bytes that are not UTF-8", true, {"", "out", "2026-04-01T18:00", "山田", "", "\xff\xfe", "忘れ"}, "Shift-JIS"},
    {"a name too long", true, {"", "out", "2026-04-01T18:00", std::string(41, 'a'), "", "総務", "忘れ"}, "40 文字"},
    {"a reason too long", true, {"", "out", "2026-04-01T18:00", "山田", "", "総務", std::string(201, 'x')},
     "200 文字"},
    {"no one who corrects", false, {"", "", "", "", "3", "", "忘れ"}, "訂正者"},
    {"no reason", false, {"", "", "", "", "3", "総務", ""}, "理由"},
    {"line 0", false, {"", "", "", "", "0", "総務", "x"}, "取り消す行"},
    {"no line", false, {"", "", "", "", "", "総務", "x"}, "取り消す行"},
    {"a line that is no number", false, {"", "", "", "", "3a", "総務", "x"}, "取り消す行"},
    {"a correction without its number", false, {"", "", "", "", "c", "総務", "x"}, "取り消す行"},
    {"a number too long", false, {"", "", "", "", "99999999999", "総務", "x"}, "取り消す行"},
    {"a folder not served", false, {"1", "", "", "", "3", "総務", "x"}, "データフォルダ"},
    {"a folder that is no number", false, {"-1", "", "", "", "3", "総務", "x"}, "データフォルダ"},
};

void PrintTo(const refused_form& r, std::ostream* os) { *os << r.story; }

class refused_forms : public ::testing::TestWithParam<refused_form> {};

TEST_P(refused_forms, say_what_to_mend) {
  const refused_form& r = GetParam();
  correction_request request;
  request.folder = 7;
  std::string error;
  EXPECT_FALSE(read_correction_form(r.form, r.add, 1, &request, &error));
  EXPECT_NE(error.find(r.message_part), std::string::npos) << error;
  EXPECT_EQ(request.folder, 7u);  // left alone
}

INSTANTIATE_TEST_SUITE_P(cases, refused_forms, ::testing::ValuesIn(refused),
                         [](const auto& info) { return "form_" + std::to_string(info.index); });

TEST(correction_form, texts_at_their_limit_are_taken) {
  correction_form form = filled_add();
  form.name.clear();
  for (size_t i = 0; i < form_name_limit; ++i) form.name += "山";
  form.reason = std::string(form_reason_limit, 'x');
  correction_request r;
  std::string error;
  EXPECT_TRUE(read_correction_form(form, true, 1, &r, &error)) << error;
}

}  // namespace
