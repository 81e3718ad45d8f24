// Who may use the office page. Local mode makes a one-time secret at each
// start; the first request that carries it gets a session, and nobody else
// can get one with it. Network mode opens a session at a login. Every
// session has its own token that each change must carry (CSRF).
#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// `bytes` random bytes as lower-case hex, from the system's generator.
std::string random_hex(size_t bytes);

// Compares two secrets in a time that does not depend on where they differ.
bool same_secret(std::string_view a, std::string_view b);

class office_access {
 public:
  // Makes a new random secret.
  office_access();

  const std::string& secret() const { return secret_; }

  // Trades the secret for a new session's id once: empty when `offered` is
  // not the secret or the secret was traded already.
  std::string trade_secret(std::string_view offered);

  // Opens a session (after a login) and returns its id.
  std::string open_session();

  // The token the changes of session `id` carry; empty when there is no such
  // session.
  std::string token_of(std::string_view id) const;

 private:
  mutable std::mutex mutex_;
  std::string secret_;
  bool traded_ = false;
  std::unordered_map<std::string, std::string> sessions_;  // id -> token
};

// The name of the session cookie.
inline constexpr char session_cookie[] = "portelia_session";

// The value of cookie `name` in a Cookie header; empty when absent.
std::string cookie_value(std::string_view header, std::string_view name);

// Whether a Host header names this server: one of `hosts` exactly (such as
// "127.0.0.1:8080"), compared without case. A name the server does not know
// is refused, so a page of another site cannot reach it by rebinding its
// name to this address.
bool host_allowed(std::string_view host, const std::vector<std::string>& hosts);

// Whether a Host header is an IP address (IPv4, or IPv6 in brackets)
// followed by ":`port`": the names of a server listening on every address.
// A DNS name is never one, so rebinding a name to this address gains
// nothing.
bool ip_host_allowed(std::string_view host, int port);

// Whether a change request comes from this server's own pages: its Origin
// header, or without one its Referer, starts with one of `origins` (such as
// "http://127.0.0.1:8080") and then ends or goes on with '/'.
bool origin_allowed(std::string_view origin, std::string_view referer, const std::vector<std::string>& origins);
