// Network mode's login: the password form, and its answer that opens a
// session. Only the Host and (for the POST) the Origin are checked before
// it (office_server.cpp); guesses are slowed down here (login_throttle.h).
#include <thread>

#include "office/office_pages.h"
#include "office/office_password.h"
#include "office/office_routes.h"
#include "office/page_frame.h"

std::string login_page(const std::string& message) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>ログイン - 勤怠管理</title>\n"
      "<link rel=\"stylesheet\" href=\"/office.css\"></head><body class=\"office\">\n"
      "<header class=\"office-nav\"><span class=\"brand\">勤怠管理</span></header>\n<main>\n<h1>ログイン</h1>\n";
  if (!message.empty()) {
    out += "<p class=\"message error\">";
    append_text(&out, message);
    out += "</p>\n";
  }
  out +=
      "<form method=\"post\" action=\"/login\"><label>パスワード "
      "<input type=\"password\" name=\"password\" autocomplete=\"current-password\" required autofocus></label> "
      "<button type=\"submit\">ログイン</button></form>\n";
  return out + page_end();
}

void mount_login_page(httplib::Server& server, office_site& site) {
  server.Get("/login", [](const httplib::Request&, httplib::Response& response) {
    send_page(response, login_page(""));
  });
  server.Post("/login", [&site](const httplib::Request& request, httplib::Response& response) {
    const std::string& address = request.remote_addr;
    login_turn turn(site.logins, address);
    if (!turn.held()) {
      response.set_header("Retry-After", "5");
      send_page(response, login_page("ほかのログインを確かめています。少し待ってからやり直してください"), 429);
      return;
    }
    const std::string offered = request.get_param_value("password");
    bool passed = false;
    if (!offered.empty() && offered.size() <= password_max_bytes) {
      verifier_turn verifying(site.logins);
      passed = password_matches(site.password_hash, offered);
    }
    if (!passed) {
      // The answer waits while this address's turn is held: its next guess
      // cannot start before this one is answered.
      std::this_thread::sleep_for(site.logins.failed(address));
      send_page(response, login_page("パスワードが違います"), 403);
      return;
    }
    site.logins.passed(address);
    response.set_header("Set-Cookie", std::string(session_cookie) + "=" + site.access.open_session() +
                                          "; Path=/; HttpOnly; SameSite=Strict; Secure");
    response.set_redirect("/", 303);
  });
}
