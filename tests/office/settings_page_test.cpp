// The 設定 page against a real server: what it shows of portelia.ini, what a
// post writes (the bytes), what it refuses (the file untouched), and the
// month's figures following a change.
#include <gtest/gtest.h>

#include <ctime>

#include "formats/text_code.h"
#include "office/csv_rows.h"
#include "storage/forwarding_store.h"
#include "tests/office/test_text.h"
#include "tests/office/office_session.h"
#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

class settings_page_test : public ::testing::Test {
 protected:
  settings_page_test() {
    // 山田 works 9:00-18:00 on Monday 6 April 2026.
    write_file(folder / "idm_list.txt", roster_line("0123456789ABCDEF", 1700000000, sjis("山田")));
    write_file(folder / "in_out.txt", log_line(utc(2026, 4, 6, 9, 0), in_label, sjis("山田")) +
                                          log_line(utc(2026, 4, 6, 18, 0), out_label, sjis("山田")));
  }

  std::string ini() const { return read_file(folder / "portelia.ini"); }

  // The fields the page shows, as its form posts them.
  httplib::Params shown_form(office_session& office) {
    const httplib::Result page = office.get("/settings");
    EXPECT_TRUE(page && page->status == 200);
    const std::vector<std::string> forms = forms_of(page ? page->body : "");
    EXPECT_EQ(forms.size(), 1u);
    return forms.empty() ? httplib::Params() : fields_of(forms.front());
  }

  // The cell of `column` in 山田's row of the payroll CSV of April 2026.
  std::string payroll_cell(office_session& office, const std::string& column) {
    const httplib::Result csv = office.get("/download/payroll.csv?m=2026-04");
    EXPECT_TRUE(csv && csv->status == 200);
    const std::vector<csv_row> rows = csv_rows(utf8_from_sjis(csv ? csv->body : ""));
    EXPECT_EQ(rows.size(), 2u);
    if (rows.size() != 2) return "";
    for (size_t i = 0; i < rows[0].size(); ++i)
      if (rows[0][i] == column) return rows[1][i];
    ADD_FAILURE() << "no column " << column;
    return "";
  }

  static void set(httplib::Params* form, const std::string& key, const std::string& value) {
    form->erase(key);
    form->emplace(key, value);
  }

  temp_folder folder{"office-settings"};
};

TEST_F(settings_page_test, a_missing_file_shows_the_defaults_and_a_post_writes_the_whole_file) {
  office_session office({folder.path().string()});
  httplib::Params form = shown_form(office);
  EXPECT_EQ(form.size(), 13u);  // every key and the file's version
  EXPECT_EQ(form.count("version"), 1u);
  EXPECT_EQ(form.find("closing_day")->second, "0");
  EXPECT_EQ(form.find("scheduled_days")->second, "月火水木金");
  EXPECT_EQ(form.find("open_stay")->second, "16:00");

  set(&form, "closing_day", "20");
  set(&form, "week_starts", "月");
  set(&form, "scheduled_days", "土 月 水");
  set(&form, "days_off", "12/29-1/3, 8/13");
  set(&form, "break", " 6:00=0:45 8:00=1:00 ");
  set(&form, "open_stay", "12:30");
  const httplib::Result saved = office.post("/settings", form);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 303);
  EXPECT_EQ(saved->get_header_value("Location"), "/settings?saved=1");
  EXPECT_EQ(ini(), sjis("[month]\r\n"
                        "closing_day = 20\r\n"
                        "day_starts = 5:00\r\n"
                        "week_starts = 月\r\n"
                        "weekly_limit = 40\r\n"
                        "legal_day_off = 日\r\n"
                        "scheduled_days = 月水土\r\n"
                        "scheduled_hours = 8:00\r\n"
                        "holidays_off = yes\r\n"
                        "days_off = 12/29-1/3 8/13\r\n"
                        "break = 6:00=0:45 8:00=1:00\r\n"
                        "round_month = none\r\n"
                        "\r\n"
                        "[clock]\r\n"
                        "open_stay = 12:30\r\n"));
  EXPECT_FALSE(std::filesystem::exists(folder / "portelia.ini.tmp"));

  const httplib::Result page = office.get("/settings?saved=1");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("設定を保存しました"), std::string::npos);
}

TEST_F(settings_page_test, a_post_keeps_the_people_and_saving_the_page_as_shown_changes_nothing) {
  const std::string written = sjis("[month]\r\n"
                                   "closing_day = 15\r\n"
                                   "day_starts = 4:30\r\n"
                                   "week_starts = 土\r\n"
                                   "weekly_limit = 44\r\n"
                                   "legal_day_off = 土\r\n"
                                   "scheduled_days = 月火水木金土\r\n"
                                   "scheduled_hours = 7:45\r\n"
                                   "holidays_off = no\r\n"
                                   "days_off = 5/1\r\n"
                                   "break = none\r\n"
                                   "round_month = 30\r\n"
                                   "\r\n"
                                   "[clock]\r\n"
                                   "open_stay = 0:00\r\n"
                                   "\r\n"
                                   "[人 佐藤]\r\n"
                                   "scheduled_days = 月水金\r\n"
                                   "break = law\r\n"
                                   "\r\n"
                                   "[人 山田]\r\n"
                                   "open_stay = 20:00\r\n");
  write_file(folder / "portelia.ini", written);
  office_session office({folder.path().string()});
  const httplib::Result saved = office.post("/settings", shown_form(office));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 303);
  EXPECT_EQ(ini(), written);
}

TEST_F(settings_page_test, the_settings_file_of_the_command_is_the_one_written) {
  const std::filesystem::path other = folder / "office.ini";
  office_session office({folder.path().string()}, other.string());
  httplib::Params form = shown_form(office);
  set(&form, "closing_day", "25");
  const httplib::Result saved = office.post("/settings", form);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 303);
  EXPECT_NE(read_file(other).find("closing_day = 25\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "portelia.ini"));
}

TEST_F(settings_page_test, a_file_with_bad_lines_shows_each_problem_and_the_values_read) {
  write_file(folder / "portelia.ini", sjis("[month]\r\nclosing_day = 31\r\nscheduled_hours = 7:00\r\nfoo\r\n"));
  office_session office({folder.path().string()});
  const httplib::Result page = office.get("/settings");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("portelia.ini 2行: closing_day は 0 から 28 の数です"), std::string::npos);
  EXPECT_NE(page->body.find("portelia.ini 4行: 「キー = 値」の形ではありません"), std::string::npos);
  const httplib::Params form = fields_of(forms_of(page->body).at(0));
  EXPECT_EQ(form.find("closing_day")->second, "0");
  EXPECT_EQ(form.find("scheduled_hours")->second, "7:00");
}

struct refusal {
  const char* key;
  const char* value;  // empty: the field is left out
  const char* message;
};

void PrintTo(const refusal& r, std::ostream* out) { *out << r.key << " = " << one_line(r.value); }

class settings_refusal_test : public settings_page_test, public ::testing::WithParamInterface<refusal> {};

TEST_P(settings_refusal_test, a_bad_value_is_refused_with_its_message_and_nothing_is_written) {
  const std::string before = sjis("; kept as it is\r\n[month]\r\nclosing_day = 10\r\n");
  write_file(folder / "portelia.ini", before);
  office_session office({folder.path().string()});
  httplib::Params form = shown_form(office);
  form.erase(GetParam().key);
  if (*GetParam().value != '\0') form.emplace(GetParam().key, GetParam().value);
  const httplib::Result refused = office.post("/settings", form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(refused->body.find(std::string("<li>") + GetParam().message + "</li>"), std::string::npos)
      << refused->body;
  EXPECT_EQ(ini(), before);
  // The form comes back with what was typed.
  const std::vector<std::string> forms = forms_of(refused->body);
  ASSERT_EQ(forms.size(), 1u);
  const httplib::Params shown = fields_of(forms.front());
  const auto typed = shown.find(GetParam().key);
  if (*GetParam().value != '\0' && std::string(GetParam().value).find_first_of("\r\n") == std::string::npos) {
    ASSERT_NE(typed, shown.end());
    EXPECT_EQ(typed->second, GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    values, settings_refusal_test,
    ::testing::Values(
        refusal{"closing_day", "31", "closing_day は 0 から 28 の数です"},
        refusal{"closing_day", "-1", "closing_day は 0 から 28 の数です"},
        refusal{"day_starts", "25:00", "day_starts は 0:00 から 23:59 の時刻です"},
        refusal{"day_starts", "5:0", "day_starts は 0:00 から 23:59 の時刻です"},
        refusal{"week_starts", "月曜", "week_starts は 日月火水木金土 のどれか一つです"},
        refusal{"weekly_limit", "45", "weekly_limit は 40 か 44 です"},
        refusal{"legal_day_off", "", "legal_day_off がありません"},
        refusal{"scheduled_days", "月火x", "scheduled_days は 月火水木金 のような曜日の並びです"},
        refusal{"scheduled_hours", "24:01", "scheduled_hours は 0:00 から 24:00 の時間です"},
        refusal{"holidays_off", "はい", "holidays_off は yes か no です"},
        refusal{"days_off", "2/30", "days_off は 12/29-1/3 8/13 のような日付か期間の並びです"},
        refusal{"break", "8:00=1:00 6:00=0:45",
                "break は law、none か 6:00=0:45 8:00=1:00 のような短い順の決まりです"},
        refusal{"round_month", "15", "round_month は none か 30 です"},
        refusal{"open_stay", "100:00", "open_stay は 0:00 から 99:59 の時間です"},
        // A value cannot carry a line of its own into the file.
        refusal{"scheduled_hours", "8:00\r\nholidays_off = no", "scheduled_hours は一行で書いてください"},
        refusal{"days_off", "12/29\n", "days_off は一行で書いてください"},
        refusal{"scheduled_days", "月😀", "scheduled_days に Shift-JIS で書けない文字があります"}));

TEST_F(settings_page_test, a_save_over_a_file_changed_since_the_page_was_shown_is_refused_once) {
  write_file(folder / "portelia.ini", sjis("[month]\r\nclosing_day = 10\r\n"));
  office_session office({folder.path().string()});
  httplib::Params form = shown_form(office);
  set(&form, "scheduled_hours", "7:00");
  // Another page saves in between.
  const std::string other = sjis("[month]\r\nclosing_day = 15\r\n");
  write_file(folder / "portelia.ini", other);
  const httplib::Result refused = office.post("/settings", form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 409);
  EXPECT_NE(refused->body.find("ほかの画面から変わりました"), std::string::npos);
  EXPECT_EQ(ini(), other);
  // The form comes back with what was typed, over the file as it is now.
  const httplib::Params again = fields_of(forms_of(refused->body).at(0));
  EXPECT_EQ(again.find("scheduled_hours")->second, "7:00");
  const httplib::Result saved = office.post("/settings", again);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 303);
  EXPECT_NE(ini().find("scheduled_hours = 7:00\r\n"), std::string::npos);
}

TEST_F(settings_page_test, a_key_posted_twice_is_refused) {
  office_session office({folder.path().string()});
  httplib::Params form = shown_form(office);
  form.emplace("closing_day", "5");
  const httplib::Result refused = office.post("/settings", form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(refused->body.find("closing_day が二つ以上あります"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "portelia.ini"));
}

TEST_F(settings_page_test, a_typed_value_holding_markup_comes_back_as_text) {
  office_session office({folder.path().string()});
  httplib::Params form = shown_form(office);
  set(&form, "days_off", "\"><script>alert(1)</script>");
  const httplib::Result refused = office.post("/settings", form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_EQ(refused->body.find("<script>alert"), std::string::npos);
  EXPECT_NE(refused->body.find("&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

// A store whose staging or putting in place of portelia.ini fails.
class failing_store : public forwarding_store {
 public:
  failing_store(bool fail_stage, bool fail_commit)
      : forwarding_store(system_store()), fail_stage_(fail_stage), fail_commit_(fail_commit) {}
  bool stage(const char* staged, const char* bytes, size_t size) override {
    return !fail_stage_ && target_.stage(staged, bytes, size);
  }
  bool commit(const char* staged, const char* name) override {
    return !fail_commit_ && target_.commit(staged, name);
  }

 private:
  bool fail_stage_, fail_commit_;
};

TEST_F(settings_page_test, a_file_that_cannot_be_replaced_is_left_as_it_was_and_the_page_says_so) {
  const std::string before = sjis("[month]\r\nclosing_day = 10\r\n");
  for (const auto& [fail_stage, fail_commit] : {std::pair{true, false}, std::pair{false, true}}) {
    write_file(folder / "portelia.ini", before);
    office_session office({folder.path().string()});
    httplib::Params form = shown_form(office);
    set(&form, "closing_day", "20");
    failing_store store(fail_stage, fail_commit);
    set_data_store(&store);
    const httplib::Result refused = office.post("/settings", form);
    set_data_store(nullptr);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 500);
    EXPECT_NE(refused->body.find("portelia.ini に書き込めませんでした"), std::string::npos);
    EXPECT_EQ(ini(), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "portelia.ini.tmp"));
  }
}

TEST_F(settings_page_test, the_month_figures_follow_a_change_of_the_settings) {
  office_session office({folder.path().string()});
  EXPECT_EQ(payroll_cell(office, "労働時間"), "8:00");
  EXPECT_EQ(payroll_cell(office, "所定内"), "8:00");
  EXPECT_EQ(payroll_cell(office, "法定内残業"), "0:00");

  httplib::Params form = shown_form(office);
  set(&form, "scheduled_hours", "6:00");
  const httplib::Result saved = office.post("/settings", form);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 303);
  EXPECT_EQ(payroll_cell(office, "所定内"), "6:00");
  EXPECT_EQ(payroll_cell(office, "法定内残業"), "2:00");

  // The page shown after the save carries the file's new version.
  form = shown_form(office);
  set(&form, "break", "none");
  ASSERT_TRUE(office.post("/settings", form));
  EXPECT_EQ(payroll_cell(office, "労働時間"), "9:00");
}

}  // namespace
