// What every request handler of the office page shares: the command, who
// may come in, the names this server answers to, and the one lock its
// writers take. Built once at start; handlers run on the server's threads.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "office/login_throttle.h"
#include "office/office_access.h"
#include "office/office_command.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

struct office_site {
  office_command command;
  office_access access;
  std::vector<std::string> hosts;    // Host headers accepted ("127.0.0.1:8080", ...)
  std::vector<std::string> origins;  // Origins accepted ("http://127.0.0.1:8080", ...)
  std::mutex writer;                 // held while corrections.txt or portelia.ini is written
  std::vector<std::string> changes;  // the paths route_change registered: the only POSTs taken
  // Network mode (command.listen set) only:
  int ip_host_port = 0;        // listening on every address: any IP literal with this port names it
  std::string password_hash;   // the Argon2id hash a login is checked against
  login_throttle logins;       // slows down guesses at the password
};

// The current local time in civil seconds (report/civil_time.h).
int64_t civil_now();

// The token of the request's session (empty when it has none), for the
// forms of a page.
std::string request_token(const office_site& site, const httplib::Request& request);

// Answers with a whole page (UTF-8 HTML).
void send_page(httplib::Response& response, std::string page, int status = 200);

// Answers with `bytes` of content type `type` as they are, never compressed:
// a month's page is megabytes, which the server library squeezed with brotli
// at its best quality whenever a browser accepted it (seconds for a page),
// where sending them over this machine or the office's network takes
// milliseconds.
void send_bytes(httplib::Response& response, std::string bytes, const std::string& type);
