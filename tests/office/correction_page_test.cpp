// The 訂正 page served in process: a correction posted with the page's token
// lands in corrections.txt byte for byte as portelia-report correct writes
// it, the flag leaves the page, and an undo brings it back. What is refused
// writes nothing.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <thread>
#include <vector>

#include "formats/text_code.h"
#include "office/office_server.h"
#include "tests/office/test_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

std::string sjis_lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += sjis(l) + "\r\n";
  return bytes;
}

// The office page on a thread, on a free port of 127.0.0.1, with a session.
class office_server_test : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.set_env("TZ", "UTC0");
    site.command.folders = {folder.path().string()};
    mount_office(server, site);
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    set_site_address(site, "http", "127.0.0.1", port);
    serving = std::thread([this] { server.listen_after_bind(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    const auto login = client->Get(("/login?secret=" + site.access.secret()).c_str());
    ASSERT_TRUE(login);
    const std::string cookie = login->get_header_value("Set-Cookie");
    cookie_header = cookie.substr(0, cookie.find(';'));
    client->set_default_headers({{"Cookie", cookie_header}});
  }
  void TearDown() override {
    server.stop();
    if (serving.joinable()) serving.join();
  }

  std::string page(const std::string& path) {
    const auto answer = client->Get(path.c_str());
    EXPECT_TRUE(answer);
    if (!answer) return {};
    EXPECT_EQ(answer->status, 200) << answer->body;
    return answer->body;
  }
  // The token of the page's forms.
  std::string token(const std::string& body) {
    const std::string field = "name=\"token\" value=\"";
    const auto at = body.find(field);
    if (at == std::string::npos) return {};
    return body.substr(at + field.size(), body.find('"', at + field.size()) - at - field.size());
  }
  httplib::Result post(const std::string& path, const httplib::Params& form,
                       const std::string& origin = std::string()) {
    const httplib::Headers headers = {{"Cookie", cookie_header},
                                      {"Origin", origin.empty() ? "http://127.0.0.1:" + std::to_string(port) : origin}};
    return client->Post(path.c_str(), headers, form);
  }

  temp_folder folder{"office-corrections"};
  office_site site;
  httplib::Server server;
  int port = 0;
  std::thread serving;
  std::unique_ptr<httplib::Client> client;
  std::string cookie_header;
};

const std::vector<std::string> april = {
    "2026/04/01 09:00:00 in__入室 山田",  "2026/04/01 09:05:00 in__入室 佐藤",
    "2026/04/01 18:00:00 out_退室 佐藤", "2026/04/02 09:00:00 in__入室 <b>佐藤</b>",
    "2026/04/02 17:00:00 out_退室 <b>佐藤</b>"};

TEST_F(office_server_test, a_forgotten_out_is_mended_on_the_page_and_undone_by_a_second_line) {
  ASSERT_TRUE(write_file(folder / "in_out.txt", sjis_lines(april)));
  std::string body = page("/corrections?m=2026-04");
  ASSERT_NE(body.find("2026/04/01 山田: 退室忘れ(in_out.txt 1行)"), std::string::npos) << body;
  // A name holding markup shows as text.
  EXPECT_EQ(body.find("<b>佐藤</b>"), std::string::npos);
  EXPECT_NE(body.find("この期間の訂正はありません"), std::string::npos);
  const std::string form_token = token(body);
  ASSERT_FALSE(form_token.empty());

  auto answer = post("/corrections/add", {{"token", form_token}, {"m", "2026-04"}, {"folder", "0"},
                                          {"name", "山田"}, {"direction", "out"}, {"time", "2026-04-01T18:30"},
                                          {"by", "総務 田中"}, {"reason", "押し忘れ"}});
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 303) << answer->body;
  EXPECT_EQ(answer->get_header_value("Location"), "/corrections?m=2026-04&done=add");
  const std::string added = read_file(folder / "corrections.txt");
  ASSERT_EQ(added.size(), 19 + sjis("\tadd\tout\t2026/04/01 18:30:00\t山田\t総務 田中\t押し忘れ\r\n").size());
  EXPECT_EQ(added.substr(19), sjis("\tadd\tout\t2026/04/01 18:30:00\t山田\t総務 田中\t押し忘れ\r\n"));

  body = page("/corrections?m=2026-04&done=add");
  EXPECT_NE(body.find("記録を足しました"), std::string::npos);
  EXPECT_EQ(body.find("退室忘れ(in_out.txt 1行)"), std::string::npos) << body;
  EXPECT_NE(body.find("退室を足す: 2026/04/01 18:30 山田"), std::string::npos) << body;
  EXPECT_NE(body.find("2026/04/01 勤務時間 0:00 → 9:30、注意 退室忘れ → なし"), std::string::npos) << body;

  answer = post("/corrections/void", {{"token", form_token}, {"m", "2026-04"}, {"folder", "0"}, {"line", "c1"},
                                      {"by", "総務"}, {"reason", "時刻の誤り"}});
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 303) << answer->body;
  EXPECT_EQ(answer->get_header_value("Location"), "/corrections?m=2026-04&done=undo");
  const std::string undone = read_file(folder / "corrections.txt");
  ASSERT_EQ(undone.substr(0, added.size()), added);
  EXPECT_EQ(undone.substr(added.size() + 19),
            sjis("\tvoid\tc1\t") + added.substr(0, added.size() - 2) + sjis("\t総務\t時刻の誤り\r\n"));
  body = page("/corrections?m=2026-04");
  EXPECT_NE(body.find("2026/04/01 山田: 退室忘れ(in_out.txt 1行)"), std::string::npos) << body;
  EXPECT_NE(body.find("取り消されています"), std::string::npos) << body;

  // A line of the log taken back.
  answer = post("/corrections/void", {{"token", form_token}, {"m", "2026-04"}, {"line", "3"}, {"by", "総務"},
                                      {"reason", "誤り"}});
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 303) << answer->body;
  const std::string voided = read_file(folder / "corrections.txt");
  EXPECT_EQ(voided.substr(undone.size() + 19),
            sjis("\tvoid\t3\t2026/04/01 18:00:00 out_退室 佐藤\t総務\t誤り\r\n"));
  body = page("/corrections?m=2026-04");
  EXPECT_NE(body.find("2026/04/01 佐藤: 退室忘れ(in_out.txt 2行)"), std::string::npos) << body;
  EXPECT_NE(body.find("勤務時間 8:55 → 0:00、注意 なし → 退室忘れ"), std::string::npos) << body;
}

struct refused_post {
  const char* story;
  const char* path;
  httplib::Params form;  // the token is added unless `token` says otherwise
  const char* token;     // null: the page's
  int status;
  const char* message_part;
};

const refused_post refusals[] = {
    {"no token", "/corrections/add",
     {{"m", "2026-04"}, {"name", "山田"}, {"direction", "out"}, {"time", "2026-04-01T18:30"}, {"by", "a"}, {"reason", "b"}},
     "", 403, "読み込み直して"},
    {"a stale token", "/corrections/add",
     {{"m", "2026-04"}, {"name", "山田"}, {"direction", "out"}, {"time", "2026-04-01T18:30"}, {"by", "a"}, {"reason", "b"}},
     "0123456789abcdef", 403, "読み込み直して"},
    {"a name nobody has", "/corrections/add",
     {{"m", "2026-04"}, {"name", "田中"}, {"direction", "out"}, {"time", "2026-04-01T18:30"}, {"by", "a"}, {"reason", "b"}},
     nullptr, 400, "名簿にも記録にもありません"},
    {"a name Shift-JIS cannot hold", "/corrections/add",
     {{"m", "2026-04"}, {"name", "山田😀"}, {"direction", "out"}, {"time", "2026-04-01T18:30"}, {"by", "a"}, {"reason", "b"}},
     nullptr, 400, "Shift-JIS で書けない"},
    {"a TAB in the reason", "/corrections/add",
     {{"m", "2026-04"}, {"name", "山田"}, {"direction", "out"}, {"time", "2026-04-01T18:30"}, {"by", "a"}, {"reason", "b\tc"}},
     nullptr, 400, "制御文字"},
    {"no reason", "/corrections/add",
     {{"m", "2026-04"}, {"name", "山田"}, {"direction", "out"}, {"time", "2026-04-01T18:30"}, {"by", "a"}},
     nullptr, 400, "理由"},
    {"a time that is none", "/corrections/add",
     {{"m", "2026-04"}, {"name", "山田"}, {"direction", "out"}, {"time", "2026-02-30T18:30"}, {"by", "a"}, {"reason", "b"}},
     nullptr, 400, "日時"},
    {"no month", "/corrections/add",
     {{"name", "山田"}, {"direction", "out"}, {"time", "2026-04-01T18:30"}, {"by", "a"}, {"reason", "b"}},
     nullptr, 400, "月の指定"},
    {"a folder not served", "/corrections/add",
     {{"m", "2026-04"}, {"folder", "1"}, {"name", "山田"}, {"direction", "out"}, {"time", "2026-04-01T18:30"},
      {"by", "a"}, {"reason", "b"}},
     nullptr, 400, "データフォルダ"},
    {"a line past the log's end", "/corrections/void", {{"m", "2026-04"}, {"line", "9"}, {"by", "a"}, {"reason", "b"}},
     nullptr, 400, "入退室の行ではありません"},
    {"a correction that is not there", "/corrections/void",
     {{"m", "2026-04"}, {"line", "c1"}, {"by", "a"}, {"reason", "b"}}, nullptr, 500, "corrections.txt がありません"},
};

void PrintTo(const refused_post& r, std::ostream* os) { *os << r.story; }

class refused_posts : public office_server_test, public ::testing::WithParamInterface<refused_post> {};

TEST_P(refused_posts, write_nothing_and_say_why) {
  const refused_post& r = GetParam();
  ASSERT_TRUE(write_file(folder / "in_out.txt", sjis_lines(april)));
  httplib::Params form = r.form;
  form.emplace("token", r.token != nullptr ? std::string(r.token) : token(page("/corrections?m=2026-04")));
  const auto answer = post(r.path, form);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, r.status) << answer->body;
  EXPECT_NE(answer->body.find(r.message_part), std::string::npos) << answer->body;
  EXPECT_FALSE(std::filesystem::exists(folder / "corrections.txt"));
}

INSTANTIATE_TEST_SUITE_P(cases, refused_posts, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return "post_" + std::to_string(info.index); });

TEST_F(office_server_test, a_change_from_another_site_or_twice_the_same_undo_is_refused) {
  ASSERT_TRUE(write_file(folder / "in_out.txt", sjis_lines(april)));
  const std::string form_token = token(page("/corrections?m=2026-04"));
  const httplib::Params add = {{"token", form_token}, {"m", "2026-04"}, {"name", "山田"}, {"direction", "out"},
                               {"time", "2026-04-01T18:30"}, {"by", "a"}, {"reason", "b"}};
  auto answer = post("/corrections/add", add, "http://evil.example");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 403);
  EXPECT_FALSE(std::filesystem::exists(folder / "corrections.txt"));

  ASSERT_EQ(post("/corrections/add", add)->status, 303);
  const httplib::Params undo = {{"token", form_token}, {"m", "2026-04"}, {"line", "c1"}, {"by", "a"}, {"reason", "b"}};
  ASSERT_EQ(post("/corrections/void", undo)->status, 303);
  const std::string once = read_file(folder / "corrections.txt");
  answer = post("/corrections/void", undo);
  EXPECT_EQ(answer->status, 400);
  EXPECT_NE(answer->body.find("もう取り消されています"), std::string::npos) << answer->body;
  const httplib::Params void_line = {{"token", form_token}, {"m", "2026-04"}, {"line", "2"}, {"by", "a"}, {"reason", "b"}};
  ASSERT_EQ(post("/corrections/void", void_line)->status, 303);
  const std::string twice = read_file(folder / "corrections.txt");
  answer = post("/corrections/void", void_line);
  EXPECT_EQ(answer->status, 400);
  EXPECT_NE(answer->body.find("もう取り消されています"), std::string::npos) << answer->body;
  EXPECT_EQ(read_file(folder / "corrections.txt"), twice);
  EXPECT_NE(once, twice);
}

}  // namespace

namespace {

TEST_F(office_server_test, with_several_folders_a_correction_goes_to_the_folder_of_its_line) {
  const auto door1 = folder / "door1";
  const auto door2 = folder / "door2";
  std::filesystem::create_directories(door1);
  std::filesystem::create_directories(door2);
  ASSERT_TRUE(write_file(door1 / "in_out.txt", sjis_lines({"2026/04/01 09:00:00 in__入室 佐藤"})));
  ASSERT_TRUE(write_file(door2 / "in_out.txt",
                         sjis_lines({"2026/04/01 08:00:00 in__入室 山田", "2026/04/01 09:00:00 in__入室 鈴木"})));
  site.command.folders = {door1.string(), door2.string()};
  const std::string body = page("/corrections?m=2026-04");
  // The form that mends 鈴木's flag (line 2 of door2) names the second folder.
  const auto flag = body.find("鈴木: 退室忘れ(");
  ASSERT_NE(flag, std::string::npos) << body;
  const auto form = body.find("name=\"folder\" value=\"", flag);
  ASSERT_NE(form, std::string::npos);
  EXPECT_EQ(body.substr(form + 21, 2), "1\"");

  const std::string form_token = token(body);
  auto answer = post("/corrections/add", {{"token", form_token}, {"m", "2026-04"}, {"folder", "1"}, {"name", "鈴木"},
                                          {"direction", "out"}, {"time", "2026-04-01T17:00"}, {"by", "a"}, {"reason", "b"}});
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 303) << answer->body;
  EXPECT_FALSE(std::filesystem::exists(door1 / "corrections.txt"));
  EXPECT_EQ(read_file(door2 / "corrections.txt").substr(19), sjis("\tadd\tout\t2026/04/01 17:00:00\t鈴木\ta\tb\r\n"));
  // A void applies to the folder named: line 1 of door1 is 佐藤's in.
  answer = post("/corrections/void", {{"token", form_token}, {"m", "2026-04"}, {"folder", "0"}, {"line", "1"},
                                      {"by", "a"}, {"reason", "b"}});
  ASSERT_EQ(answer->status, 303) << answer->body;
  EXPECT_EQ(read_file(door1 / "corrections.txt").substr(19),
            sjis("\tvoid\t1\t2026/04/01 09:00:00 in__入室 佐藤\ta\tb\r\n"));
  const std::string after = page("/corrections?m=2026-04");
  EXPECT_EQ(after.find("鈴木: 退室忘れ("), std::string::npos) << after;
  EXPECT_EQ(after.find("佐藤: 退室忘れ("), std::string::npos) << after;
  EXPECT_NE(after.find("山田: 退室忘れ("), std::string::npos) << after;
}

}  // namespace

namespace {

TEST_F(office_server_test, the_page_shows_the_month_holding_today_unless_one_is_named) {
  ASSERT_TRUE(write_file(folder / "in_out.txt", sjis_lines(april)));
  EXPECT_NE(page("/corrections").find("<h1>訂正 "), std::string::npos);
  const auto answer = client->Get("/corrections?m=2026-4");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 400);
  EXPECT_NE(answer->body.find("2026-04 のように"), std::string::npos) << answer->body;
}

}  // namespace

namespace {

TEST_F(office_server_test, a_post_to_a_path_no_change_registered_is_refused_before_any_route) {
  ASSERT_TRUE(write_file(folder / "in_out.txt", sjis_lines(april)));
  const std::string form_token = token(page("/corrections?m=2026-04"));
  for (const char* path : {"/corrections", "/month", "/corrections/add/", "/nothing"}) {
    const auto answer = post(path, {{"token", form_token}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 403) << path;
  }
}

}  // namespace
