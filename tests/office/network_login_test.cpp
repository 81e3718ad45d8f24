// Network mode in process: an HTTPS server on 127.0.0.1 and a free port,
// on a data folder of the test's own, with short login delays. What a
// person at another PC sees: the login form, a wrong password answered
// later each time, the right one opening the pages.
#include <httplib.h>
#include <sodium.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "office/office_pages.h"
#include "office/office_server.h"
#include "office/site_certificate.h"
#include "tests/support/data_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using std::chrono::milliseconds;

const char password[] = "correct horse battery";

// A hash of `password` with libsodium's smallest limits: the test times the
// waits, not the hashing.
std::string quick_hash() {
  char hash[crypto_pwhash_STRBYTES];
  if (sodium_init() < 0 || crypto_pwhash_str(hash, password, sizeof password - 1, crypto_pwhash_OPSLIMIT_MIN,
                                             crypto_pwhash_MEMLIMIT_MIN) != 0)
    return {};
  return hash;
}

struct guard_case {
  const char* what;
  const char* method;
  const char* path;
  const char* host;    // without the port; nullptr: the server's own
  const char* origin;  // nullptr: the server's own
  const char* body;
  int status;
};

class network_login_test : public testing::Test {
 protected:
  void SetUp() override {
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(write_file(folder / "idm_list.txt", roster_line("0123456789ABCDEF", now - 86400, "Yamada")));
    ASSERT_TRUE(write_file(folder / "in_out.txt", log_line(now - 60, in_label, "Yamada")));
    site.command.folders = {folder.path().string()};
    site.command.listen = "127.0.0.1";
    site.password_hash = quick_hash();
    ASSERT_FALSE(site.password_hash.empty());
    login_limits limits;
    limits.first_delay = milliseconds(400);
    limits.last_delay = milliseconds(1600);
    site.logins.set_limits(limits);
    std::string error;
    ASSERT_TRUE(load_or_make_certificate(folder.path().string() + "/", "127.0.0.1", &certificate, &error)) << error;
    server.emplace(certificate.cert.get(), certificate.key.get());
    ASSERT_TRUE(server->is_valid());
    mount_office(*server, site);
    port = server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    set_site_address(site, "https", "127.0.0.1", port);
    origin = "https://127.0.0.1:" + std::to_string(port);
    // The socket listens already: requests wait in its queue until the
    // server takes them.
    serving = std::thread([this] { server->listen_after_bind(); });
  }

  void TearDown() override {
    if (server) server->stop();
    if (serving.joinable()) serving.join();
  }

  std::unique_ptr<httplib::SSLClient> client() const {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    c->enable_server_certificate_verification(false);
    c->set_read_timeout(20, 0);
    return c;
  }

  // Posts the login form with `offered`, from this server's own page.
  httplib::Result login(const std::string& offered, const std::string& from = "") const {
    return client()->Post("/login", {{"Origin", from.empty() ? origin : from}},
                         httplib::Params{{"password", offered}});
  }

  // Sends the request of case `c`.
  httplib::Result ask(const guard_case& c) const {
    httplib::Request request;
    request.method = c.method;
    request.path = c.path;
    if (c.host != nullptr) request.set_header("Host", std::string(c.host) + ":" + std::to_string(port));
    const std::string from = c.origin == nullptr ? origin : c.origin;
    if (!from.empty()) request.set_header("Origin", from);
    request.body = c.body;
    if (request.method == "POST") request.set_header("Content-Type", "application/x-www-form-urlencoded");
    return client()->send(request);
  }

  temp_folder folder{"portelia-office"};
  office_site site;
  site_certificate certificate;
  std::optional<httplib::SSLServer> server;
  std::thread serving;
  int port = 0;
  std::string origin;
};

// How long `request` takes to be answered, and its status.
template <typename Request>
std::pair<int, milliseconds> timed(Request request) {
  const auto start = std::chrono::steady_clock::now();
  const httplib::Result result = request();
  const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  return {result ? result->status : -1, took};
}

TEST_F(network_login_test, a_wrong_password_is_refused_later_each_time_and_the_right_one_opens_the_pages) {
  const auto first = timed([&] { return login("wrong password 1"); });
  const auto second = timed([&] { return login("wrong password 2"); });
  EXPECT_EQ(first.first, 403);
  EXPECT_EQ(second.first, 403);
  // Each answer waits at least its delay: the first one, then twice that
  // (an answer taking long for other reasons cannot pass for the second).
  EXPECT_GE(first.second, milliseconds(400));
  EXPECT_GE(second.second, milliseconds(800));

  const httplib::Result in = login(password);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->status, 303);
  EXPECT_EQ(in->get_header_value("Location"), "/");
  const std::string cookie = in->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; Secure"), std::string::npos) << cookie;
  const std::string session = cookie.substr(0, cookie.find(';'));
  const httplib::Result today = client()->Get("/", {{"Cookie", session}});
  ASSERT_TRUE(today);
  EXPECT_EQ(today->status, 200);
  EXPECT_NE(today->body.find("Yamada"), std::string::npos);
  // A success forgets the failures: the next wrong one waits the first delay.
  EXPECT_EQ(site.logins.failed("127.0.0.1"), milliseconds(400));
}

TEST_F(network_login_test, an_address_has_one_login_under_way_at_a_time) {
  login_limits limits = site.logins.limits();
  limits.first_delay = milliseconds(3000);
  site.logins.set_limits(limits);
  auto slow = std::async(std::launch::async, [&] { return login("wrong password"); });
  std::this_thread::sleep_for(milliseconds(1000));
  const httplib::Result meanwhile = login(password);
  ASSERT_TRUE(meanwhile);
  EXPECT_EQ(meanwhile->status, 429);
  EXPECT_TRUE(meanwhile->get_header_value("Set-Cookie").empty());
  const httplib::Result refused = slow.get();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
}


// Without a session only the login reaches anything, and the local mode's
// one-time secret opens nothing.
TEST_F(network_login_test, without_a_session_only_the_login_is_served) {
  const std::string secret_path = "/login?secret=" + site.access.secret();
  const guard_case cases[] = {
      {"the login form", "GET", "/login", nullptr, nullptr, "", 200},
      {"the style of the form", "GET", "/office.css", nullptr, nullptr, "", 200},
      {"today", "GET", "/", nullptr, nullptr, "", 403},
      {"a download", "GET", "/download/payroll.csv", nullptr, nullptr, "", 403},
      {"the local secret", "GET", secret_path.c_str(), nullptr, nullptr, "", 200},
      {"a login from another site", "POST", "/login", nullptr, "https://evil.example", "password=x", 403},
      {"a login without an origin", "POST", "/login", nullptr, "", "password=x", 403},
      {"a login by another name", "POST", "/login", "evil.example", nullptr, "password=x", 403},
      {"the form by another name", "GET", "/login", "localhost.evil.example", nullptr, "", 403},
      {"a change without a session", "POST", "/settings", nullptr, nullptr, "token=x", 403},
  };
  for (const guard_case& c : cases) {
    const httplib::Result result = ask(c);
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what;
    EXPECT_TRUE(result->get_header_value("Set-Cookie").empty()) << c.what;
  }
  // A page refused for want of a session shows the login form.
  const httplib::Result today = client()->Get("/");
  ASSERT_TRUE(today);
  EXPECT_NE(today->body.find("name=\"password\""), std::string::npos);
}

// Listening on every address, the server is reached by any of the
// machine's IP addresses, and never by a name; a login's origin is the
// address it was reached by.
TEST_F(network_login_test, on_every_address_any_ip_literal_names_the_server_and_no_name_does) {
  set_site_address(site, "https", "0.0.0.0", port);
  const std::string other = "https://127.0.0.2:" + std::to_string(port);
  const std::string v6 = "https://[::1]:" + std::to_string(port);
  const std::string right = std::string("password=") + password;
  const guard_case cases[] = {
      {"the form at 127.0.0.1", "GET", "/login", "127.0.0.1", nullptr, "", 200},
      {"the form at another address", "GET", "/login", "127.0.0.2", nullptr, "", 200},
      {"the form at an IPv6 address", "GET", "/login", "[::1]", nullptr, "", 200},
      {"the form by a name", "GET", "/login", "evil.example", nullptr, "", 403},
      {"the form by localhost", "GET", "/login", "localhost", nullptr, "", 403},
      {"a login at its own address", "POST", "/login", "127.0.0.2", other.c_str(), right.c_str(), 303},
      {"a login at an IPv6 address", "POST", "/login", "[::1]", v6.c_str(), right.c_str(), 303},
      {"a login from a page of another address", "POST", "/login", "127.0.0.2", nullptr, right.c_str(), 403},
  };
  for (const guard_case& c : cases) {
    const httplib::Result result = ask(c);
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what;
  }
  const httplib::Result other_port = client()->Get("/login", {{"Host", "127.0.0.1:" + std::to_string(port + 1)}});
  ASSERT_TRUE(other_port);
  EXPECT_EQ(other_port->status, 403);
}

TEST_F(network_login_test, plain_http_to_the_https_port_gets_no_page) {
  httplib::Client plain("127.0.0.1", port);
  plain.set_read_timeout(5, 0);
  const httplib::Result result = plain.Get("/login");
  EXPECT_TRUE(!result || result->status != 200);
}

}  // namespace
