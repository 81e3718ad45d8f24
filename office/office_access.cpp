#include "office/office_access.h"

#include <arpa/inet.h>
#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

std::string random_hex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

bool same_secret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

office_access::office_access() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium を使えません");
  secret_ = random_hex(32);
}

std::string office_access::trade_secret(std::string_view offered) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (traded_ || !same_secret(offered, secret_)) return {};
  traded_ = true;
  const std::string id = random_hex(32);
  sessions_[id] = random_hex(32);
  return id;
}

std::string office_access::open_session() {
  std::lock_guard<std::mutex> hold(mutex_);
  const std::string id = random_hex(32);
  sessions_[id] = random_hex(32);
  return id;
}

std::string office_access::token_of(std::string_view id) const {
  std::lock_guard<std::mutex> hold(mutex_);
  // Session ids are all the same length: looking one up by hash leaks
  // nothing a guess could use.
  const auto found = sessions_.find(std::string(id));
  return found == sessions_.end() ? std::string() : found->second;
}

std::string cookie_value(std::string_view header, std::string_view name) {
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find(';', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view pair = header.substr(at, end - at);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
    at = end + 1;
  }
  return {};
}

namespace {

bool same_without_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

bool starts_at_origin(std::string_view text, std::string_view origin) {
  return text.size() >= origin.size() && same_without_case(text.substr(0, origin.size()), origin) &&
         (text.size() == origin.size() || text[origin.size()] == '/');
}

}  // namespace

bool host_allowed(std::string_view host, const std::vector<std::string>& hosts) {
  return std::any_of(hosts.begin(), hosts.end(), [&](const std::string& h) { return same_without_case(host, h); });
}

bool ip_host_allowed(std::string_view host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  if (host.size() <= suffix.size() || host.substr(host.size() - suffix.size()) != suffix) return false;
  std::string address(host.substr(0, host.size() - suffix.size()));
  unsigned char bytes[16];
  if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
    return inet_pton(AF_INET6, address.c_str(), bytes) == 1;
  }
  return inet_pton(AF_INET, address.c_str(), bytes) == 1;
}

bool origin_allowed(std::string_view origin, std::string_view referer, const std::vector<std::string>& origins) {
  const std::string_view from = origin.empty() ? referer : origin;
  if (from.empty() || from == "null") return false;
  return std::any_of(origins.begin(), origins.end(), [&](const std::string& o) {
    return origin.empty() ? starts_at_origin(from, o) : same_without_case(from, o);
  });
}
