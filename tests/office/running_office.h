// An office server of a test's own: mounted on a data folder, listening on a
// free port of 127.0.0.1 on a thread, stopped when the record ends. Requests
// go to it as raw bytes over a socket, so that a test controls every byte
// (the Host header, the header count, a request that never ends).
#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <string>
#include <thread>

#include "office/office_server.h"

// One answer, read to the end of the connection.
struct raw_answer {
  int status = 0;                              // 0: no status line came
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Reads `text` as an HTTP answer (status line, headers, body).
raw_answer parse_answer(const std::string& text);

// Connects to 127.0.0.1:`port`; -1 on failure.
int connect_local(int port);

// Sends `request` whole on a new connection and reads until the server
// closes it or a whole answer of told length came (at most `seconds`).
std::string exchange(int port, const std::string& request, int seconds = 15);

class running_office {
 public:
  // Serves `folder` (its portelia.ini, if any, as the settings), with the
  // routes `more_routes` mounts besides the office's.
  explicit running_office(const std::string& folder,
                          const std::function<void(httplib::Server&, office_site&)>& more_routes = nullptr);
  // Stops the server and waits for its thread.
  ~running_office();
  running_office(const running_office&) = delete;
  running_office& operator=(const running_office&) = delete;

  int port() const { return port_; }
  office_site& site() { return site_; }

  // Trades the site's secret for a session as the browser does; the raw
  // answer of /login in `answer` when given. Empty when it was refused.
  std::string log_in(raw_answer* answer = nullptr);

 private:
  office_site site_;
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};
