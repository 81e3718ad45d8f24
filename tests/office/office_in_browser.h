// portelia-office started on a data folder and a headless Chromium that has
// traded its first-line address for a session, driven as a person uses the
// page: open an address, wait for the page to show something, fill and send
// a form, fetch a download, take a picture. Every wait is bounded; a step
// that fails says why in `problem`.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"
#include "tests/support/headless_browser.h"

class office_in_browser {
 public:
  // Starts portelia-office (`program`) in `data` with `environment` added,
  // reads its address and starts the browser with its profile in `scratch`.
  // Check ready() afterwards; `problem` says what did not start.
  office_in_browser(const std::filesystem::path& program, const std::filesystem::path& data,
                    const std::filesystem::path& scratch,
                    const std::vector<std::pair<std::string, std::string>>& environment);

  bool ready() const { return problem.empty(); }

  // Opens the address of the first line: the secret is traded for the
  // session cookie and the browser lands on the page at "/". false when it
  // did not within a few seconds.
  bool log_in();
  // Opens `path` ("/month?m=2026-04") on the server and waits until it has
  // loaded. false when it did not within a few seconds.
  bool open(const std::string& path);

  // The value of a JavaScript expression in the page (promises awaited), or
  // null when it failed (`problem` says why).
  nlohmann::json evaluate(const std::string& expression);
  // Evaluates `expression` every 100 ms until it is true; false when it was
  // not within `timeout_ms`.
  bool wait_until(const std::string& expression, int timeout_ms = 5000);

  // Fills the fields of the form `selector` (by name) and sends it as its
  // submit button would, then waits for the answer page to load. false when
  // the form or a field is missing or no page came.
  bool submit_form(const std::string& selector, const std::map<std::string, std::string>& fields);

  // The bytes the page gets with fetch(`path`) (the session's cookie goes
  // along); nothing when the answer was not 200.
  std::optional<std::string> fetch_bytes(const std::string& path);

  // Shows the page as a `width` x `height` screen ("mobile" lays it out as a
  // phone does) from now on.
  bool set_screen(int width, int height, bool mobile);
  // Lays the page out as it prints (true) or as it shows (false).
  bool set_print_media(bool print);
  // The part of the page on the screen, as PNG bytes; empty on failure.
  std::string screenshot();
  // The page printed as the browser prints it, as PDF bytes; empty on failure.
  std::string print_pdf();

  std::string origin;   // "http://127.0.0.1:PORT"
  std::string problem;  // the last thing that went wrong

 private:
  std::string address_;  // the first line portelia-office printed
  std::unique_ptr<child_process> server_;
  std::unique_ptr<headless_browser> browser_;
  std::string session_;  // the page's DevTools session
};

// `text` (JavaScript source) as a quoted JavaScript string.
std::string js_string(const std::string& text);
