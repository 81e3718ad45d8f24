// Requests a hostile page, program or person could send to the office page,
// each with the answer it must get, and none of them may change a byte or a
// time of the data folder. Every answer, refusals included, carries the
// headers that keep a page from being framed, sniffed or running foreign
// script.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "formats/text_code.h"
#include "office/office_access.h"
#include "office/office_routes.h"
#include "office/office_server.h"
#include "tests/office/running_office.h"
#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A name as a hostile person could register it at the clock (one field: a
// blank would end it).
const char markup_name[] = "<script>alert(1)</script>";
const char markup_shown[] = "&lt;script&gt;alert(1)&lt;/script&gt;";

// Every file of a folder with its bytes and modification time.
struct folder_file {
  std::string bytes;
  fs::file_time_type modified;
  bool operator==(const folder_file&) const = default;
};
using folder_state = std::map<std::string, folder_file>;

folder_state state_of(const fs::path& folder) {
  folder_state state;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    state[fs::relative(entry.path(), folder).string()] = {
        entry.is_regular_file() ? read_file(entry.path()) : std::string("<folder>"), entry.last_write_time()};
  return state;
}

std::string replaced(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  }
  return text;
}

void expect_defence_headers(const raw_answer& answer, const std::string& what) {
  const auto header = [&](const char* name) {
    const auto found = answer.headers.find(name);
    return found == answer.headers.end() ? std::string("(none)") : found->second;
  };
  const std::string policy = header("content-security-policy");
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << what;
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << what;
  EXPECT_EQ(policy.find("unsafe-inline'; script"), std::string::npos) << what;
  EXPECT_EQ(policy.find("script-src 'self' 'unsafe-inline'"), std::string::npos) << what;
  EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << what;
  EXPECT_EQ(header("x-content-type-options"), "nosniff") << what;
  EXPECT_EQ(header("x-frame-options"), "DENY") << what;
}

class hostile_requests : public ::testing::Test {
 protected:
  void SetUp() override {
    data.set_env("TZ", "UTC0");
    std::string name;
    ASSERT_TRUE(sjis_from_utf8(markup_name, &name));
    std::string other;
    ASSERT_TRUE(sjis_from_utf8("山田花子", &other));
    const int64_t now = std::time(nullptr);
    ASSERT_TRUE(write_file(data / "idm_list.txt", roster_line("0101010101010101", now - 86400 * 3, name) +
                                                      roster_line("0202020202020202", now - 86400 * 3, other)));
    ASSERT_TRUE(write_file(data / "in_out.txt", log_line(now - 86400 * 2 - 3600, in_label, other) +
                                                    log_line(now - 86400 * 2, out_label, other) +
                                                    log_line(now - 120, in_label, name)));
    ASSERT_TRUE(write_file(data / "0101010101010101_inf.txt", "state 1\r\n"));
    ASSERT_TRUE(write_file(data / "0202020202020202_inf.txt", "state 0\r\n"));
    // The files are older than any request, so that a rewrite of the same
    // bytes would show in their times.
    for (const char* file : {"idm_list.txt", "in_out.txt", "0101010101010101_inf.txt", "0202020202020202_inf.txt"})
      ASSERT_TRUE(set_file_time(data / file, now - 3600));
    // A change that changes nothing, mounted as every change is, so that the
    // rows below reach the token's check.
    office = std::make_unique<running_office>(data.path().string(), [](httplib::Server& server, office_site& site) {
      route_change(server, site, "/test/change",
                   [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    });
    raw_answer login;
    cookie = office->log_in(&login);
    ASSERT_FALSE(cookie.empty());
    expect_defence_headers(login, "the login");
    EXPECT_NE(login.headers["set-cookie"].find("HttpOnly"), std::string::npos);
    EXPECT_NE(login.headers["set-cookie"].find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(login.headers["location"], "/");
    token = office->site().access.token_of(cookie);
    // The token of a session opened elsewhere, and a cookie no server made.
    stale_token = office->site().access.token_of(office->site().access.open_session());
    values = {{"{PORT}", std::to_string(office->port())},
              {"{OTHER_PORT}", std::to_string(office->port() == 65535 ? 1 : office->port() + 1)},
              {"{COOKIE}", cookie},
              {"{WRONG_COOKIE}", random_hex(32)},
              {"{TOKEN}", token},
              {"{STALE_TOKEN}", stale_token},
              {"{SECRET}", office->site().access.secret()}};
  }

  // Sends the request with its values filled in, {LENGTH} last: the size of
  // the body the values made.
  raw_answer send(const std::string& request_template, int seconds = 15) {
    std::string request = replaced(request_template, values);
    const size_t body = request.find("\r\n\r\n");
    request = replaced(request, {{"{LENGTH}", std::to_string(request.size() - body - 4)}});
    return parse_answer(exchange(office->port(), request, seconds));
  }

  temp_folder data{"office-hostile"};
  std::unique_ptr<running_office> office;
  std::string cookie, token, stale_token;
  std::map<std::string, std::string> values;
};

// A request with the session's cookie and a good Host.
std::string signed_in(const std::string& method_and_path, const std::string& more_headers = "") {
  return method_and_path + " HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nCookie: portelia_session={COOKIE}\r\n" +
         more_headers + "Connection: close\r\n\r\n";
}

// A form sent as a browser sends it, with the given headers and fields (or
// another body of `type`).
std::string form_post(const std::string& path, const std::string& headers, const std::string& fields,
                      const std::string& type = "application/x-www-form-urlencoded") {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\n" + headers + "Content-Type: " + type +
         "\r\nContent-Length: {LENGTH}\r\nConnection: close\r\n\r\n" + fields;
}

// A body of `size` bytes sent in chunks of 4 KiB, its length untold.
std::string chunked_post(const std::string& path, const std::string& headers, size_t size) {
  std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\n" + headers +
                        "Content-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n"
                        "Connection: close\r\n\r\n";
  for (size_t sent = 0; sent < size; sent += 4096) request += "1000\r\n" + std::string(4096, 'a') + "\r\n";
  return request + "0\r\n\r\n";
}

const char cookie_header[] = "Cookie: portelia_session={COOKIE}\r\n";
const char own_origin[] = "Origin: http://127.0.0.1:{PORT}\r\n";

std::string many_headers(int count) {
  std::string headers;
  for (int i = 0; i < count; ++i) headers += "X-Filler-" + std::to_string(i) + ": x\r\n";
  return headers;
}

struct hostile_case {
  const char* what;
  std::string request;  // with {PORT}, {COOKIE}, {TOKEN}... filled in when sent
  int status;
  // A further check of the answer; none when the status says it all.
  std::function<void(const raw_answer&)> check = nullptr;
};

// A download answers under a name of its own making, whatever the request
// named.
void expect_own_download_name(const raw_answer& answer) {
  EXPECT_TRUE(std::regex_match(answer.headers.at("content-disposition"),
                               std::regex("attachment; filename=\"(payroll|days)-20[0-9][0-9]-[01][0-9]\\.csv\"")))
      << answer.headers.at("content-disposition");
}

void expect_markup_escaped(const raw_answer& answer) {
  EXPECT_NE(answer.body.find(markup_shown), std::string::npos);
  EXPECT_EQ(answer.body.find(markup_name), std::string::npos);
  EXPECT_EQ(answer.body.find("<script>"), std::string::npos);
}

std::vector<hostile_case> hostile_cases() {
  const std::string post_headers = std::string(cookie_header) + own_origin;
  return {
      // Getting in.
      {"no cookie", "GET / HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nConnection: close\r\n\r\n", 403},
      {"no cookie, a download",
       "GET /download/payroll.csv HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nConnection: close\r\n\r\n", 403},
      {"no cookie, the live part", "GET /today/live HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nConnection: close\r\n\r\n",
       403},
      {"a cookie no session has", "GET / HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nCookie: portelia_session={WRONG_COOKIE}\r\n"
                                  "Connection: close\r\n\r\n", 403},
      {"the session id under another cookie name",
       "GET / HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nCookie: x_portelia_session={COOKIE}\r\nConnection: close\r\n\r\n", 403},
      {"the session id with more after it",
       "GET / HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nCookie: portelia_session={COOKIE}0\r\nConnection: close\r\n\r\n", 403},
      {"the secret traded twice",
       "GET /login?secret={SECRET} HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nConnection: close\r\n\r\n", 403,
       [](const raw_answer& a) { EXPECT_EQ(a.headers.count("set-cookie"), 0u); }},
      {"a wrong secret", "GET /login?secret={WRONG_COOKIE} HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nConnection: close\r\n\r\n",
       403, [](const raw_answer& a) { EXPECT_EQ(a.headers.count("set-cookie"), 0u); }},
      // The names the server answers to.
      {"Host evil.example", replaced(signed_in("GET /"), {{"127.0.0.1:{PORT}", "evil.example"}}), 403},
      {"Host of another port", replaced(signed_in("GET /"), {{"127.0.0.1:{PORT}", "127.0.0.1:{OTHER_PORT}"}}), 403},
      {"Host a rebound name", replaced(signed_in("GET /"), {{"127.0.0.1:{PORT}", "rebind.evil.example:{PORT}"}}), 403},
      {"Host with a name after the port",
       replaced(signed_in("GET /"), {{"127.0.0.1:{PORT}", "127.0.0.1:{PORT}.evil.example"}}), 403},
      {"Host without its port", replaced(signed_in("GET /"), {{"127.0.0.1:{PORT}", "127.0.0.1"}}), 403},
      {"no Host", "GET / HTTP/1.1\r\nCookie: portelia_session={COOKIE}\r\nConnection: close\r\n\r\n", 403},
      {"Host rebound, on a download",
       replaced(signed_in("GET /download/payroll.csv"), {{"127.0.0.1:{PORT}", "rebind.evil.example:{PORT}"}}), 403},
      // Changes from elsewhere.
      {"a foreign Origin", form_post("/test/change", std::string(cookie_header) + "Origin: http://evil.example\r\n",
                                     "token={TOKEN}"),
       403},
      {"an Origin of another port",
       form_post("/test/change", std::string(cookie_header) + "Origin: http://127.0.0.1:{OTHER_PORT}\r\n",
                 "token={TOKEN}"),
       403},
      {"an Origin that only starts like ours",
       form_post("/test/change", std::string(cookie_header) + "Origin: http://127.0.0.1:{PORT}.evil.example\r\n",
                 "token={TOKEN}"),
       403},
      {"Origin null", form_post("/test/change", std::string(cookie_header) + "Origin: null\r\n", "token={TOKEN}"), 403},
      {"no Origin and no Referer", form_post("/test/change", cookie_header, "token={TOKEN}"), 403},
      {"a foreign Referer",
       form_post("/test/change", std::string(cookie_header) + "Referer: http://evil.example/\r\n", "token={TOKEN}"), 403},
      {"a Referer that only starts like ours",
       form_post("/test/change", std::string(cookie_header) + "Referer: http://127.0.0.1:{PORT}0/\r\n", "token={TOKEN}"),
       403},
      {"no token", form_post("/test/change", post_headers, "who=x"), 403},
      {"an empty token", form_post("/test/change", post_headers, "token="), 403},
      {"the token of another session", form_post("/test/change", post_headers, "token={STALE_TOKEN}"), 403},
      {"a token in the address, none in the form", form_post("/test/change?token={STALE_TOKEN}", post_headers, ""), 403},
      {"a change without a session", form_post("/test/change", own_origin, "token={TOKEN}"), 403},
      // The office's own changes.
      {"a change to a page no change is routed to", form_post("/month", post_headers, "token={TOKEN}"), 403},
      {"a correction from a foreign Origin",
       form_post("/corrections/add", std::string(cookie_header) + "Origin: http://evil.example\r\n",
                 "token={TOKEN}&who=x&why=y"),
       403},
      {"a void without a token", form_post("/corrections/void", post_headers, "who=x&why=y"), 403},
      {"settings with another session's token", form_post("/settings", post_headers, "token={STALE_TOKEN}"), 403},
      {"a person's settings in chunks", chunked_post("/staff/person?token={TOKEN}", post_headers, 4096), 411},
      {"settings over 64 KiB", form_post("/settings", post_headers, "token={TOKEN}&x=" + std::string(70 * 1024, 'a')),
       413},
      // The same change with everything right passes the defences.
      {"a change with everything right", form_post("/test/change", post_headers, "token={TOKEN}"), 204},
      {"a change with everything right, by Referer",
       form_post("/test/change", std::string(cookie_header) + "Referer: http://127.0.0.1:{PORT}/corrections\r\n",
                 "token={TOKEN}"),
       204},
      // Limits.
      {"a form over 64 KiB", form_post("/test/change", post_headers, "token={TOKEN}&x=" + std::string(70 * 1024, 'a')),
       413},
      {"a body over 64 KiB",
       form_post("/test/change?token={TOKEN}", post_headers, std::string(65 * 1024, 'a'), "application/octet-stream"),
       413},
      {"a body just under 64 KiB",
       form_post("/test/change?token={TOKEN}", post_headers, std::string(63 * 1024, 'a'), "application/octet-stream"),
       204},
      {"a chunked body over 64 KiB", chunked_post("/test/change?token={TOKEN}", post_headers, 70 * 1024), 411},
      {"a small chunked body", chunked_post("/test/change?token={TOKEN}", post_headers, 4096), 411},
      {"a body over 64 KiB without a session",
       form_post("/test/change", own_origin, std::string(65 * 1024, 'a'), "application/octet-stream"), 403},
      {"too many headers", signed_in("GET /", many_headers(80)), 431},
      {"an address of 9 KiB", signed_in("GET /month?m=" + std::string(9 * 1024, 'a')), 414},
      {"a header of 9 KiB", signed_in("GET /", "X-Filler: " + std::string(9 * 1024, 'a') + "\r\n"), 400},
      // Other methods.
      {"PUT", signed_in("PUT /", "Content-Length: 0\r\n"), 405},
      {"DELETE", signed_in("DELETE /download/payroll.csv"), 405},
      {"PATCH", signed_in("PATCH /", "Content-Length: 0\r\n"), 405},
      {"OPTIONS", signed_in("OPTIONS /"), 405},
      {"TRACE", signed_in("TRACE /"), 405},
      {"DELETE without a session", "DELETE / HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nConnection: close\r\n\r\n", 403},
      // Downloads name their own file.
      {"a download of ../in_out.txt", signed_in("GET /download/../in_out.txt"), 404},
      {"a download of %2e%2e/in_out.txt", signed_in("GET /download/%2e%2e/in_out.txt"), 404},
      {"a download of %2e%2e%2fin_out.txt", signed_in("GET /download/%2e%2e%2fin_out.txt"), 404},
      {"a download below payroll.csv", signed_in("GET /download/payroll.csv/../../in_out.txt"), 404},
      {"a month of ../../etc", signed_in("GET /download/payroll.csv?m=../../etc"), 400},
      {"a month of %2e%2e", signed_in("GET /download/days.csv?m=%2e%2e%2f%2e%2e"), 400},
      {"a name in the query", signed_in("GET /download/payroll.csv?name=in_out.txt&filename=../in_out.txt"), 200,
       expect_own_download_name},
      {"a name beside a month", signed_in("GET /download/days.csv?m=2026-04&filename=in_out.txt"), 200,
       [](const raw_answer& a) {
         EXPECT_EQ(a.headers.at("content-disposition"), "attachment; filename=\"days-2026-04.csv\"");
       }},
      // Texts of the data files are shown as text.
      {"markup in a name on 今日", signed_in("GET /"), 200, expect_markup_escaped},
      {"markup in a name on the live part", signed_in("GET /today/live"), 200, expect_markup_escaped},
      {"markup in a name on 月次", signed_in("GET /month"), 200, expect_markup_escaped},
  };
}

TEST_F(hostile_requests, each_gets_its_answer_and_writes_nothing) {
  const folder_state before = state_of(data.path());
  ASSERT_FALSE(before.empty());
  const std::string log = read_file(data / "in_out.txt");
  for (const hostile_case& c : hostile_cases()) {
    SCOPED_TRACE(c.what);
    const raw_answer answer = send(c.request);
    EXPECT_EQ(answer.status, c.status) << answer.body.substr(0, 500);
    expect_defence_headers(answer, c.what);
    // Whatever the request named, no data file is sent back as it is.
    EXPECT_EQ(answer.body.find(log.substr(0, 19)), std::string::npos);
    if (c.check && answer.status == c.status) c.check(answer);
    EXPECT_TRUE(state_of(data.path()) == before);
  }
}

// No answer is compressed, whatever the browser accepts: brotli at the
// library's quality took seconds of the processor for one month's page.
TEST_F(hostile_requests, answers_are_sent_as_they_are) {
  for (const char* path : {"/", "/today/live", "/month", "/download/days.csv", "/office.css", "/office.js", "/nothing"}) {
    SCOPED_TRACE(path);
    const raw_answer answer = send(signed_in(std::string("GET ") + path, "Accept-Encoding: gzip, deflate, br\r\n"));
    EXPECT_EQ(answer.headers.count("content-encoding"), 0u);
    ASSERT_EQ(answer.headers.count("content-length"), 1u);
    EXPECT_EQ(answer.headers.at("content-length"), std::to_string(answer.body.size()));
    EXPECT_GT(answer.body.size(), 0u);
  }
}

// Idle connections cannot keep a person out: with many sockets open and
// silent, a request still gets its page within a few seconds.
TEST_F(hostile_requests, many_idle_connections_leave_room_for_a_request) {
  std::vector<int> idle;
  for (int i = 0; i < 50; ++i) {
    const int fd = connect_local(office->port());
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }
  const auto start = std::chrono::steady_clock::now();
  const raw_answer answer = send(signed_in("GET /"), 20);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const int fd : idle) close(fd);
  EXPECT_EQ(answer.status, 200);
  EXPECT_LT(seconds, 3.0);
}

// A request whose headers never end is dropped after the read timeout, and
// never reaches a page.
TEST_F(hostile_requests, an_unfinished_request_is_dropped_after_the_read_timeout) {
  const int fd = connect_local(office->port());
  ASSERT_GE(fd, 0);
  const std::string start = replaced("GET / HTTP/1.1\r\nHost: 127.0.0.1:{PORT}\r\nCookie: portelia_session={COOKIE}\r\n", values);
  ASSERT_EQ(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), static_cast<ssize_t>(start.size()));
  const auto began = std::chrono::steady_clock::now();
  std::string got;
  timeval wait{keep_alive_seconds + request_seconds + 5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[4096];
  ssize_t n;
  bool closed = false;
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) got.append(buffer, static_cast<size_t>(n));
  closed = n == 0 || (n < 0 && errno == ECONNRESET);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  close(fd);
  EXPECT_TRUE(closed) << "still open after " << seconds << " s";
  // The server waits for a first request as long as between two.
  EXPECT_LT(seconds, keep_alive_seconds + request_seconds + 3);
  EXPECT_GE(seconds, request_seconds - 1);
  EXPECT_NE(parse_answer(got).status, 200);
}

}  // namespace
