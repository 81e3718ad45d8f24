#include "tests/support/headless_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace {

int64_t now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

headless_browser::headless_browser(const std::filesystem::path& folder) {
  int to[2], from[2];
  if (pipe2(to, O_CLOEXEC) != 0) return;
  if (pipe2(from, O_CLOEXEC) != 0) {
    close(to[0]);
    close(to[1]);
    return;
  }
  const std::string profile = "--user-data-dir=" + (folder / "profile").string();
  const std::string log = (folder / "chromium.log").string();
  std::vector<std::string> args = {"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                   "--disable-quic", "--no-first-run", "--disable-background-networking",
                                   "--disable-component-update", "--disable-sync", "--disable-extensions",
                                   "--remote-debugging-pipe", "--window-size=900,1300", profile, "about:blank"};
  std::vector<std::string> env_text = {"HOME=" + folder.string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                       "XDG_CACHE_HOME=" + (folder / "cache").string(), "TZ=UTC0",
                                       "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to[0], 3);
  posix_spawn_file_actions_adddup2(&actions, from[1], 4);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  close(to[0]);
  close(from[1]);
  to_browser_ = to[1];
  from_browser_ = from[0];
}

headless_browser::~headless_browser() {
  if (pid_ > 0) {
    call("Browser.close", nlohmann::json::object(), "", 3000);
    const int64_t give_up = now_ms() + 5000;
    int status;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (now_ms() > give_up) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(20000);
    }
  }
  if (to_browser_ >= 0) close(to_browser_);
  if (from_browser_ >= 0) close(from_browser_);
}

bool headless_browser::read_message(nlohmann::json* message, int timeout_ms) {
  const int64_t until = now_ms() + timeout_ms;
  for (;;) {
    const size_t end = buffer_.find('\0');
    if (end != std::string::npos) {
      *message = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
      buffer_.erase(0, end + 1);
      return true;
    }
    const int64_t left = until - now_ms();
    if (left <= 0) return false;
    pollfd p{from_browser_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[65536];
    const ssize_t got = read(from_browser_, chunk, sizeof chunk);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(got));
  }
}

nlohmann::json headless_browser::call(const std::string& method, const nlohmann::json& params,
                                      const std::string& session, int timeout_ms) {
  if (pid_ <= 0) return nullptr;
  const int id = next_id_++;
  nlohmann::json command = {{"id", id}, {"method", method}, {"params", params}};
  if (!session.empty()) command["sessionId"] = session;
  const std::string text = command.dump() + '\0';
  if (write(to_browser_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return nullptr;
  const int64_t until = now_ms() + timeout_ms;
  nlohmann::json message;
  while (read_message(&message, static_cast<int>(std::max<int64_t>(0, until - now_ms())))) {
    if (message.contains("id") && message["id"] == id)
      return message.contains("result") ? message["result"] : nlohmann::json(nullptr);
    if (message.contains("method")) events.push_back(message);
  }
  return nullptr;
}

bool headless_browser::wait_for_event(const std::string& method, int timeout_ms) {
  for (; events_seen_ < events.size(); ++events_seen_)
    if (events[events_seen_]["method"] == method) return ++events_seen_, true;
  const int64_t until = now_ms() + timeout_ms;
  nlohmann::json message;
  while (read_message(&message, static_cast<int>(std::max<int64_t>(0, until - now_ms())))) {
    if (!message.contains("method")) continue;
    events.push_back(message);
    if (message["method"] == method) {
      events_seen_ = events.size();
      return true;
    }
  }
  return false;
}

std::string from_base64(const std::string& text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const char* at = std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", c);
    if (c == '\0' || at == nullptr) continue;
    bits = (bits << 6) | static_cast<uint32_t>(at - "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    if ((count += 6) >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}
