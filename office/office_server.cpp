#include "office/office_server.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>
#include <utility>

#include "office/connection_queue.h"
#include "office/office_pages.h"
#include "office/office_routes.h"
#include "office/page_frame.h"
#include "report/civil_time.h"
#include "report/html_page.h"

namespace {

const char content_policy[] =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self'; "
    "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

void refuse(httplib::Response& response, int status, const std::string& message) {
  send_page(response, problem_page("開けません", message), status);
}

// The answer to a request before any page sees it: handled (refused, or the
// secret traded) or left to the routes.
httplib::Server::HandlerResponse guard(office_site& site, const httplib::Request& request,
                                       httplib::Response& response) {
  if (request.headers.size() > request_header_limit) {
    refuse(response, 431, "要求のヘッダーが多すぎます");
    return httplib::Server::HandlerResponse::Handled;
  }
  // The server library holds a body of untold length (chunked) to no
  // limit; a browser always tells the length of a form it sends.
  if (request.has_header("Transfer-Encoding")) {
    refuse(response, 411, "要求の長さがわかりません");
    return httplib::Server::HandlerResponse::Handled;
  }
  const bool network = !site.command.listen.empty();
  const std::string host = request.get_header_value("Host");
  if (!host_allowed(host, site.hosts) && !(site.ip_host_port != 0 && ip_host_allowed(host, site.ip_host_port))) {
    refuse(response, 403, "このアドレスでは開けません");
    return httplib::Server::HandlerResponse::Handled;
  }
  const std::string session = cookie_value(request.get_header_value("Cookie"), session_cookie);
  // On every address the origin a page of this server sends is the Host it
  // was reached by, already checked above.
  const std::vector<std::string> origins =
      site.ip_host_port != 0 ? std::vector<std::string>{"https://" + host} : site.origins;
  // Network mode lets a login reach its form, the style and its answer
  // without a session, and never trades the local secret.
  if (network && request.method == "GET" && (request.path == "/login" || request.path == "/office.css"))
    return httplib::Server::HandlerResponse::Unhandled;
  if (network && request.method == "POST" && request.path == "/login") {
    if (!origin_allowed(request.get_header_value("Origin"), request.get_header_value("Referer"), origins)) {
      refuse(response, 403, "ほかのサイトからのログインは受け付けません");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }
  if (!network && request.path == "/login" && request.method == "GET" && request.has_param("secret")) {
    const std::string id = site.access.trade_secret(request.get_param_value("secret"));
    if (id.empty()) {
      refuse(response, 403, "このアドレスはもう使われました。時計の「勤怠管理」から開き直してください");
      return httplib::Server::HandlerResponse::Handled;
    }
    response.set_header("Set-Cookie", std::string(session_cookie) + "=" + id + "; Path=/; HttpOnly; SameSite=Strict" +
                                          (site.command.listen.empty() ? "" : "; Secure"));
    response.set_redirect("/", 303);
    return httplib::Server::HandlerResponse::Handled;
  }
  const std::string token = session.empty() ? std::string() : site.access.token_of(session);
  if (token.empty() && network) {
    send_page(response, login_page("ログインしてください"), 403);
    return httplib::Server::HandlerResponse::Handled;
  }
  if (token.empty()) {
    refuse(response, 403, "このページを開くには、時計の「勤怠管理」から開き直してください");
    return httplib::Server::HandlerResponse::Handled;
  }
  if (request.method != "GET" && request.method != "HEAD") {
    if (request.method != "POST") {
      refuse(response, 405, "この方法の要求は受け付けません");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!origin_allowed(request.get_header_value("Origin"), request.get_header_value("Referer"), origins)) {
      refuse(response, 403, "ほかのサイトからの変更は受け付けません");
      return httplib::Server::HandlerResponse::Handled;
    }
    // The form's token is compared by route_change, once the body is read;
    // a POST to a path it did not register would go without that check.
    if (std::find(site.changes.begin(), site.changes.end(), request.path) == site.changes.end()) {
      refuse(response, 403, "この変更は受け付けません");
      return httplib::Server::HandlerResponse::Handled;
    }
  }
  return httplib::Server::HandlerResponse::Unhandled;
}

}  // namespace

int64_t civil_now() {
  int64_t now = 0;
  local_civil_seconds(std::time(nullptr), &now);
  return now;
}

void route_change(httplib::Server& server, office_site& site, const std::string& path, change_handler handler) {
  site.changes.push_back(path);
  server.Post(path, [&site, handler](const httplib::Request& request, httplib::Response& response) {
    const std::string token = request_token(site, request);
    if (token.empty() || !same_secret(request.get_param_value("token"), token)) {
      refuse(response, 403, "画面が古くなりました。ページを読み込み直してからやり直してください");
      return;
    }
    handler(request, response);
  });
}

std::string request_token(const office_site& site, const httplib::Request& request) {
  const std::string session = cookie_value(request.get_header_value("Cookie"), session_cookie);
  return session.empty() ? std::string() : site.access.token_of(session);
}

void send_page(httplib::Response& response, std::string page, int status) {
  response.status = status;
  send_bytes(response, std::move(page), "text/html; charset=utf-8");
}

void send_bytes(httplib::Response& response, std::string bytes, const std::string& type) {
  // The library compresses a body set with set_content, never one a provider
  // of known length gives.
  auto body = std::make_shared<const std::string>(std::move(bytes));
  response.set_content_provider(body->size(), type,
                                [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                  return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                                });
}

void set_site_address(office_site& site, const std::string& scheme, const std::string& host, int port) {
  const std::string port_text = std::to_string(port);
  site.hosts = {host + ":" + port_text};
  if (host == "127.0.0.1") site.hosts.push_back("localhost:" + port_text);
  site.origins.clear();
  for (const std::string& h : site.hosts) site.origins.push_back(scheme + "://" + h);
  // On every address the server is reached by any of the machine's IP
  // addresses, which may change while it runs: any IP literal is taken.
  if (host == "0.0.0.0" || host == "[::]") site.ip_host_port = port;
}

void mount_office(httplib::Server& server, office_site& site) {
  server.set_payload_max_length(request_body_limit);
  server.set_read_timeout(request_seconds, 0);
  server.set_write_timeout(request_seconds, 0);
  server.set_keep_alive_timeout(keep_alive_seconds);
  server.set_keep_alive_max_count(50);
  server.set_tcp_nodelay(true);
  server.new_task_queue = [] { return new connection_queue(connections_at_once); };
  server.set_default_headers({{"Content-Security-Policy", content_policy},
                              {"X-Content-Type-Options", "nosniff"},
                              {"X-Frame-Options", "DENY"},
                              {"Referrer-Policy", "same-origin"},
                              {"Cache-Control", "no-store"}});
  server.set_pre_routing_handler(
      [&site](const httplib::Request& request, httplib::Response& response) { return guard(site, request, response); });
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    // A page of our own (a refusal) has its type; the library's errors have none.
    if (response.has_header("Content-Type")) return;
    const std::string message = response.status == 404   ? "そのページはありません"
                                : response.status == 413 ? "要求が大きすぎます"
                                                          : "要求を受け付けられませんでした";
    send_page(response, problem_page("開けません", message), response.status);
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
    send_page(response, problem_page("エラー", "ページを作れませんでした"), 500);
  });

  server.Get("/office.css", [](const httplib::Request&, httplib::Response& response) {
    send_bytes(response, std::string(html_page_style()) + office_style(), "text/css; charset=utf-8");
  });
  server.Get("/office.js", [](const httplib::Request&, httplib::Response& response) {
    send_bytes(response, office_script(), "text/javascript; charset=utf-8");
  });
  mount_today_pages(server, site);
  mount_month_pages(server, site);
  mount_correction_pages(server, site);
  mount_staff_page(server, site);
  mount_settings_page(server, site);
  if (!site.command.listen.empty()) mount_login_page(server, site);
}
