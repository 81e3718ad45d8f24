#include "tests/office/running_office.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

raw_answer parse_answer(const std::string& text) {
  raw_answer answer;
  const size_t head_end = text.find("\r\n\r\n");
  const std::string head = text.substr(0, head_end);
  if (head_end != std::string::npos) answer.body = text.substr(head_end + 4);
  size_t at = head.find("\r\n");
  const std::string status_line = head.substr(0, at);
  if (status_line.rfind("HTTP/1.", 0) == 0 && status_line.size() >= 12) answer.status = std::stoi(status_line.substr(9, 3));
  while (at != std::string::npos && at < head.size()) {
    const size_t start = at + 2;
    at = head.find("\r\n", start);
    const std::string line = head.substr(start, at == std::string::npos ? std::string::npos : at - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ') ++value;
    answer.headers[name] = line.substr(value);
  }
  return answer;
}

int connect_local(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string exchange(int port, const std::string& request, int seconds) {
  const int fd = connect_local(port);
  if (fd < 0) return {};
  // The server may answer and close before the whole request is sent (a body
  // too large): what it answered is still read.
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string text;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[16384];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // A whole answer of told length is all there is to read, even where
    // the server keeps the connection (after a request line it refused).
    const size_t head = text.find("\r\n\r\n");
    if (head != std::string::npos) {
      const raw_answer top = parse_answer(text.substr(0, head + 4));
      const auto length = top.headers.find("content-length");
      if (length != top.headers.end() && text.size() >= head + 4 + std::stoul(length->second)) break;
    }
  }
  close(fd);
  return text;
}

running_office::running_office(const std::string& folder,
                               const std::function<void(httplib::Server&, office_site&)>& more_routes) {
  site_.command.folders = {folder};
  mount_office(server_, site_);
  if (more_routes) more_routes(server_, site_);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("no free port on 127.0.0.1");
  set_site_address(site_, "http", "127.0.0.1", port_);
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() before the loop runs would be missed.
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

running_office::~running_office() {
  server_.stop();
  thread_.join();
}

std::string running_office::log_in(raw_answer* answer) {
  const raw_answer got = parse_answer(exchange(port_, "GET /login?secret=" + site_.access.secret() +
                                                          " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                                          "\r\nConnection: close\r\n\r\n"));
  if (answer) *answer = got;
  const auto cookie = got.headers.find("set-cookie");
  if (got.status != 303 || cookie == got.headers.end()) return {};
  const std::string prefix = std::string(session_cookie) + "=";
  if (cookie->second.rfind(prefix, 0) != 0) return {};
  return cookie->second.substr(prefix.size(), cookie->second.find(';') - prefix.size());
}
