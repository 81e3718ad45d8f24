// Every change of portelia.ini needs the session's token in its form: the
// token is compared once the body has been read, so a post without it or
// with another changes nothing.
#include <gtest/gtest.h>

#include "formats/text_code.h"
#include "tests/office/office_session.h"
#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

struct change_case {
  const char* path;
  const char* page;          // the page whose one form posts to `path`
  httplib::Params changed;   // the fields changed in it before the post
};

void PrintTo(const change_case& c, std::ostream* out) { *out << c.path; }

class change_token_test : public ::testing::TestWithParam<change_case> {};

TEST_P(change_token_test, a_post_without_the_sessions_token_is_refused_and_writes_nothing) {
  temp_folder folder("office-token");
  std::string name;
  ASSERT_TRUE(sjis_from_utf8("山田", &name));
  write_file(folder / "idm_list.txt", roster_line("00000000000000A1", 1700000000, name));
  write_file(folder / "in_out.txt", "");
  const std::string before = "[month]\r\nclosing_day = 10\r\n";
  office_session office({folder.path().string()});

  write_file(folder / "portelia.ini", before);
  const httplib::Result page = office.get(GetParam().page);
  ASSERT_TRUE(page);
  const std::vector<std::string> forms = forms_of(page->body);
  ASSERT_EQ(forms.size(), 1u);
  httplib::Params shown = fields_of(forms.front());
  for (const auto& [key, value] : GetParam().changed) {
    shown.erase(key);
    shown.emplace(key, value);
  }

  const std::string tokens[] = {"", std::string(64, '0')};
  for (const std::string& token : tokens) {
    httplib::Params form = shown;
    if (!token.empty()) form.emplace("token", token);
    const httplib::Result refused = office.post_without_token(GetParam().path, form);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << token;
    EXPECT_EQ(read_file(folder / "portelia.ini"), before) << token;
  }
  // With the token the same change is made: the refusals above were the token's.
  const httplib::Result accepted = office.post(GetParam().path, shown);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 303);
  EXPECT_NE(read_file(folder / "portelia.ini"), before);
}

INSTANTIATE_TEST_SUITE_P(
    changes, change_token_test,
    ::testing::Values(change_case{"/settings", "/settings", {{"closing_day", "20"}}},
                      change_case{"/staff/person", "/staff", {{"open_stay", "12:00"}}}));

}  // namespace
