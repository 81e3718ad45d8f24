#include "tests/office/office_session.h"

#include <chrono>
#include <regex>
#include <stdexcept>

#include "office/office_server.h"

office_session::office_session(const std::vector<std::string>& folders, const std::string& settings_file) {
  site_.command.folders = folders;
  site_.command.settings_file = settings_file;
  mount_office(server_, site_);
  const int port = server_.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("no free port on 127.0.0.1");
  set_site_address(site_, "http", "127.0.0.1", port);
  origin_ = "http://127.0.0.1:" + std::to_string(port);
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  httplib::Client client(origin_);
  const httplib::Result login = client.Get("/login?secret=" + site_.access.secret());
  if (login && login->status == 303) {
    const std::string set_cookie = login->get_header_value("Set-Cookie");
    cookie_ = set_cookie.substr(0, set_cookie.find(';'));
    token_ = site_.access.token_of(cookie_.substr(cookie_.find('=') + 1));
  }
  if (token_.empty()) {
    // The destructor does not run for a constructor that throws.
    server_.stop();
    thread_.join();
    throw std::runtime_error("the secret was not traded for a session");
  }
}

office_session::~office_session() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

httplib::Result office_session::get(const std::string& path) {
  httplib::Client client(origin_);
  return client.Get(path, {{"Cookie", cookie_}});
}

httplib::Result office_session::post(const std::string& path, const httplib::Params& form) {
  httplib::Params fields = form;
  fields.emplace("token", token_);
  return post_without_token(path, fields);
}

httplib::Result office_session::post_without_token(const std::string& path, const httplib::Params& form) {
  httplib::Client client(origin_);
  return client.Post(path, {{"Cookie", cookie_}, {"Origin", origin_}}, form);
}

namespace {

std::string unescaped(const std::string& text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  std::string out;
  for (size_t at = 0; at < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : entities) {
      if (text.compare(at, std::string(entity).size(), entity) == 0) {
        out += c;
        at += std::string(entity).size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[at++];
  }
  return out;
}

}  // namespace

std::vector<std::string> forms_of(const std::string& page) {
  std::vector<std::string> forms;
  for (size_t at = page.find("<form"); at != std::string::npos; at = page.find("<form", at)) {
    const size_t end = page.find("</form>", at);
    if (end == std::string::npos) break;
    forms.push_back(page.substr(at, end + 7 - at));
    at = end;
  }
  return forms;
}

httplib::Params fields_of(const std::string& form) {
  httplib::Params fields;
  static const std::regex input(R"re(<input type="(?:text|hidden)"[^>]* name="([^"]*)" value="([^"]*)")re");
  for (std::sregex_iterator i(form.begin(), form.end(), input), end; i != end; ++i)
    if ((*i)[1] != "token") fields.emplace((*i)[1], unescaped((*i)[2]));
  static const std::regex select(R"re(<select[^>]* name="([^"]*)">(.*?)</select>)re");
  static const std::regex chosen(R"re(<option (?:selected value="([^"]*)"|value="([^"]*)" selected))re");
  for (std::sregex_iterator i(form.begin(), form.end(), select), end; i != end; ++i) {
    const std::string options = (*i)[2];
    std::smatch option;
    if (std::regex_search(options, option, chosen))
      fields.emplace((*i)[1], unescaped(option[1].matched ? option[1].str() : option[2].str()));
  }
  return fields;
}

std::string one_line(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  return out;
}
