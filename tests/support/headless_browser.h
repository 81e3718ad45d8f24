// A headless Chromium driven over its DevTools pipe, for looking at the
// program's pages (the report's, the office's) as a browser lays them out. It runs with a fresh profile in
// the test's folder, no network services of its own, and is stopped by its
// process id.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class headless_browser {
 public:
  // Starts /usr/bin/chromium; `folder` holds its profile and its log.
  explicit headless_browser(const std::filesystem::path& folder);
  // Asks the browser to close, and kills it by its process id when it has
  // not ended within a few seconds.
  ~headless_browser();
  headless_browser(const headless_browser&) = delete;
  headless_browser& operator=(const headless_browser&) = delete;

  bool started() const { return pid_ > 0; }

  // Sends a command (to the page's session when `session` is set) and waits
  // at most `timeout_ms` for its answer. Returns the answer's "result", or
  // null when it failed or did not come; events arriving meanwhile are kept.
  nlohmann::json call(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                      const std::string& session = "", int timeout_ms = 10000);

  // Waits at most `timeout_ms` for an event named `method`; true when seen.
  bool wait_for_event(const std::string& method, int timeout_ms = 10000);

  std::vector<nlohmann::json> events;  // every event received, in order

 private:
  // Reads one message within the time left; false on timeout or end.
  bool read_message(nlohmann::json* message, int timeout_ms);

  pid_t pid_ = -1;
  int to_browser_ = -1;
  int from_browser_ = -1;
  int next_id_ = 1;
  std::string buffer_;
  size_t events_seen_ = 0;
};

// Decodes base64 text (as DevTools sends screenshots and PDFs).
std::string from_base64(const std::string& text);
