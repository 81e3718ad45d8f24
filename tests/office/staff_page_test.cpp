// The 職員 page: the cards of every folder with their presence and last
// movement (read back from the log's end), and each person's form, which
// writes that person's section only and refuses what the file cannot hold.
#include <gtest/gtest.h>

#include <ctime>

#include "formats/text_code.h"
#include "office/csv_rows.h"
#include "office/staff_view.h"
#include "report/civil_time.h"
#include "tests/office/test_text.h"
#include "tests/office/office_session.h"
#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

// The civil seconds the page reads from a stamp written at `utc_seconds`.
int64_t civil(int64_t utc_seconds) {
  int64_t seconds = 0;
  EXPECT_TRUE(parse_stamp(stamp_utc(utc_seconds), &seconds));
  return seconds;
}

const staff_card* card_of(const staff_view& view, const std::string& idm) {
  for (const staff_card& card : view.cards)
    if (card.idm == idm) return &card;
  ADD_FAILURE() << "no card " << idm;
  return nullptr;
}

TEST(read_staff, each_card_gets_its_holders_last_movement_wherever_the_log_is_cut_into_chunks) {
  temp_folder folder("office-staff");
  write_file(folder / "idm_list.txt", roster_line("00000000000000A1", 1700000000, sjis("佐藤")) +
                                          roster_line("00000000000000A2", 1700000000, sjis("山田")) +
                                          roster_line("00000000000000A3", 1700000000, sjis("鈴木")));
  const int64_t sato_out = utc(2026, 4, 1, 18, 0);
  // Each filler line is 35 bytes: the line of 佐藤's out falls on each side
  // of the first chunk's start (64 KiB back from the end) and across it.
  for (int fillers = 1868; fillers <= 1876; ++fillers) {
    std::string log = log_line(utc(2026, 4, 1, 8, 0), in_label, sjis("佐藤")) +
                      log_line(sato_out, out_label, sjis("佐藤"));
    for (int i = 0; i < fillers; ++i)
      log += log_line(utc(2026, 4, 2, 8, 0) + i * 60, i % 2 == 0 ? in_label : out_label, sjis("山田"));
    write_file(folder / "in_out.txt", log);
    staff_view view;
    std::string error;
    ASSERT_TRUE(read_staff({folder.path().string()}, &view, &error)) << error;
    ASSERT_EQ(view.cards.size(), 3u);
    const staff_card* sato = card_of(view, "00000000000000A1");
    const staff_card* yamada = card_of(view, "00000000000000A2");
    const staff_card* suzuki = card_of(view, "00000000000000A3");
    ASSERT_TRUE(sato && yamada && suzuki);
    EXPECT_EQ(sato->last_at, civil(sato_out)) << fillers;
    EXPECT_FALSE(sato->last_in);
    EXPECT_EQ(yamada->last_at, civil(utc(2026, 4, 2, 8, 0) + (fillers - 1) * 60));
    EXPECT_EQ(yamada->last_in, (fillers - 1) % 2 == 0);
    EXPECT_EQ(suzuki->last_at, -1);
    EXPECT_FALSE(view.log_cut);
  }
}

TEST(read_staff, the_log_is_read_back_no_further_than_its_reach) {
  temp_folder folder("office-staff");
  write_file(folder / "idm_list.txt", roster_line("00000000000000A1", 1700000000, sjis("佐藤")) +
                                          roster_line("00000000000000A2", 1700000000, sjis("山田")));
  std::string log = log_line(utc(2026, 1, 5, 9, 0), in_label, sjis("佐藤"));
  const std::string filler = log_line(utc(2026, 4, 2, 8, 0), in_label, sjis("山田"));
  while (log.size() < static_cast<size_t>(staff_log_reach) + 2 * filler.size()) log += filler;
  write_file(folder / "in_out.txt", log);
  staff_view view;
  std::string error;
  ASSERT_TRUE(read_staff({folder.path().string()}, &view, &error)) << error;
  EXPECT_TRUE(view.log_cut);
  EXPECT_EQ(card_of(view, "00000000000000A1")->last_at, -1);
  EXPECT_EQ(card_of(view, "00000000000000A2")->last_at, civil(utc(2026, 4, 2, 8, 0)));
}

TEST(read_staff, presence_is_what_each_cards_state_file_says) {
  temp_folder folder("office-staff");
  const char* idms[] = {"00000000000000B1", "00000000000000B2", "00000000000000B3", "00000000000000B4",
                        "00000000000000B5", "00000000000000B6"};
  const char* states[] = {"state 1\r\n", "state 0\r\n", "state  2\r\n", "nothing\r\n", nullptr, "state -1\r\n"};
  const bool present[] = {true, false, true, false, false, true};
  std::string roster;
  for (size_t i = 0; i < std::size(idms); ++i) {
    roster += roster_line(idms[i], 1700000000, "p" + std::to_string(i));
    if (states[i] != nullptr) write_file(folder / (std::string(idms[i]) + "_inf.txt"), states[i]);
  }
  write_file(folder / "idm_list.txt", roster);
  staff_view view;
  std::string error;
  ASSERT_TRUE(read_staff({folder.path().string()}, &view, &error)) << error;
  ASSERT_EQ(view.cards.size(), std::size(idms));
  for (size_t i = 0; i < std::size(idms); ++i) EXPECT_EQ(view.cards[i].present, present[i]) << idms[i];
}

class staff_page_test : public ::testing::Test {
 protected:
  staff_page_test() {
    std::filesystem::create_directory(folder / "a");
    std::filesystem::create_directory(folder / "b");
    write_file(folder / "a" / "idm_list.txt", roster_line("00000000000000A1", 1700000000, sjis("山田")) +
                                                  roster_line("00000000000000A2", 1700000000, "<i>x</i>"));
    write_file(folder / "a" / "00000000000000A1_inf.txt", "state 1\r\n");
    // 山田 works 9:00-18:00 on Monday 6 April 2026, and came in again on the 7th.
    write_file(folder / "a" / "in_out.txt", log_line(utc(2026, 4, 6, 9, 0), in_label, sjis("山田")) +
                                                log_line(utc(2026, 4, 6, 18, 0), out_label, sjis("山田")) +
                                                log_line(utc(2026, 4, 7, 9, 0), in_label, sjis("山田")));
    write_file(folder / "b" / "idm_list.txt", roster_line("00000000000000B1", 1700000000, sjis("佐藤")) +
                                                  roster_line("00000000000000B2", 1700000000, "\x85\x40x"));
    write_file(folder / "b" / "in_out.txt", "");
  }

  std::vector<std::string> folders() const { return {(folder / "a").string(), (folder / "b").string()}; }
  std::string ini() const { return read_file(folder / "a" / "portelia.ini"); }

  // The fields of the form of the person named `name` (UTF-8) as shown.
  static httplib::Params person_form(office_session& office, const std::string& name) {
    const httplib::Result page = office.get("/staff");
    EXPECT_TRUE(page && page->status == 200);
    for (const std::string& form : forms_of(page ? page->body : "")) {
      const httplib::Params fields = fields_of(form);
      const auto found = fields.find("name");
      if (found != fields.end() && found->second == name) return fields;
    }
    ADD_FAILURE() << "no form for " << name;
    return {};
  }

  static void set(httplib::Params* form, const std::string& key, const std::string& value) {
    form->erase(key);
    form->emplace(key, value);
  }

  temp_folder folder{"office-staff"};
};

TEST_F(staff_page_test, every_card_shows_with_its_presence_and_last_movement_and_names_as_text) {
  office_session office(folders());
  const httplib::Result page = office.get("/staff");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  const std::string& body = page->body;
  EXPECT_NE(body.find("<tr><td>山田</td><td><code>00000000000000A1</code></td><td>"), std::string::npos);
  EXPECT_NE(body.find("<td class=\"in\">在室</td><td class=\"num\">2026/04/07 09:00 入室</td>"), std::string::npos);
  EXPECT_NE(body.find("<tr><td>&lt;i&gt;x&lt;/i&gt;</td>"), std::string::npos);
  EXPECT_EQ(body.find("<i>x</i>"), std::string::npos);
  EXPECT_NE(body.find("<tr><td>佐藤</td><td><code>00000000000000B1</code></td>"), std::string::npos);
  // A name that Shift-JIS cannot give back unchanged has no form.
  const std::vector<std::string> forms = forms_of(body);
  EXPECT_EQ(forms.size(), 3u);
  for (const std::string& form : forms) EXPECT_EQ(form.find("\xEF\xBF\xBD"), std::string::npos);
  EXPECT_NE(body.find("ここでは変えられません"), std::string::npos);
}

TEST_F(staff_page_test, a_persons_post_writes_that_section_and_the_month_follows) {
  write_file(folder / "a" / "portelia.ini", sjis("[month]\r\nclosing_day = 0\r\n[人 佐藤]\r\nbreak = none\r\n"));
  office_session office(folders());
  httplib::Params form = person_form(office, "山田");
  set(&form, "scheduled_hours", "6:00");
  set(&form, "open_stay", " 12:00 ");
  const httplib::Result saved = office.post("/staff/person", form);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 303);
  EXPECT_EQ(saved->get_header_value("Location"), "/staff?saved=1");
  EXPECT_EQ(ini(), sjis("[month]\r\n"
                        "closing_day = 0\r\n"
                        "day_starts = 5:00\r\n"
                        "week_starts = 日\r\n"
                        "weekly_limit = 40\r\n"
                        "legal_day_off = 日\r\n"
                        "scheduled_days = 月火水木金\r\n"
                        "scheduled_hours = 8:00\r\n"
                        "holidays_off = yes\r\n"
                        "days_off =\r\n"
                        "break = law\r\n"
                        "round_month = none\r\n"
                        "\r\n"
                        "[clock]\r\n"
                        "open_stay = 16:00\r\n"
                        "\r\n"
                        "[人 佐藤]\r\n"
                        "break = none\r\n"
                        "\r\n"
                        "[人 山田]\r\n"
                        "scheduled_hours = 6:00\r\n"
                        "open_stay = 12:00\r\n"));

  const httplib::Result csv = office.get("/download/payroll.csv?m=2026-04");
  ASSERT_TRUE(csv);
  const std::vector<csv_row> rows = csv_rows(utf8_from_sjis(csv->body));
  ASSERT_GE(rows.size(), 2u);
  ASSERT_EQ(rows[1][0], "山田");
  for (size_t i = 0; i < rows[0].size(); ++i) {
    if (rows[0][i] == "所定内") {
      EXPECT_EQ(rows[1][i], "6:00");
    }
    if (rows[0][i] == "法定内残業") {
      EXPECT_EQ(rows[1][i], "2:00");
    }
  }

  // Emptying every field removes the section.
  for (const char* key : {"scheduled_days", "scheduled_hours", "open_stay", "break"}) set(&form, key, "");
  ASSERT_TRUE(office.post("/staff/person", form));
  EXPECT_EQ(ini().find(sjis("[人 山田]")), std::string::npos);
  EXPECT_NE(ini().find(sjis("[人 佐藤]\r\nbreak = none\r\n")), std::string::npos);
}

struct person_refusal_case {
  const char* name;
  const char* key;
  const char* value;
  const char* message;
};

void PrintTo(const person_refusal_case& c, std::ostream* out) {
  *out << "name " << c.name << ", " << c.key << " = " << one_line(c.value);
}

class staff_refusal_test : public staff_page_test, public ::testing::WithParamInterface<person_refusal_case> {};

TEST_P(staff_refusal_test, a_refused_post_says_why_and_writes_nothing) {
  const std::string before = sjis("; the office's own\r\n[人 山田]\r\nopen_stay = 10:00\r\n");
  write_file(folder / "a" / "portelia.ini", before);
  office_session office(folders());
  const httplib::Params form{{"name", GetParam().name}, {GetParam().key, GetParam().value}};
  const httplib::Result refused = office.post("/staff/person", form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(refused->body.find(std::string("<li>") + GetParam().message + "</li>"), std::string::npos)
      << refused->body;
  EXPECT_EQ(ini(), before);
}

INSTANTIATE_TEST_SUITE_P(
    posts, staff_refusal_test,
    ::testing::Values(
        person_refusal_case{"山田", "scheduled_hours", "25:00", "scheduled_hours は 0:00 から 24:00 の時間です"},
        person_refusal_case{"山田", "scheduled_days", "毎日", "scheduled_days は 月火水木金 のような曜日の並びです"},
        person_refusal_case{"山田", "open_stay", "1:00\r\nbreak = none", "open_stay は一行で書いてください"},
        person_refusal_case{"鈴木", "open_stay", "1:00", "名簿にも portelia.ini にもない名前です"},
        person_refusal_case{"山田😀", "open_stay", "1:00", "名前「山田😀」には Shift-JIS で書けない文字があります"},
        person_refusal_case{"\xEF\xBF\xBD@x", "open_stay", "1:00",
                            "名前「\xEF\xBF\xBD@x」には Shift-JIS で書けない文字があります"}));

TEST_F(staff_page_test, a_file_with_bad_lines_is_saved_on_the_settings_page_first) {
  const std::string before = sjis("[month]\r\nweekly_limit = 45\r\n");
  write_file(folder / "a" / "portelia.ini", before);
  office_session office(folders());
  httplib::Params form = person_form(office, "山田");
  set(&form, "open_stay", "12:00");
  const httplib::Result refused = office.post("/staff/person", form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_NE(refused->body.find("先に設定のページで保存し直してください"), std::string::npos);
  EXPECT_EQ(ini(), before);
}

}  // namespace
