#include "tests/office/office_in_browser.h"

#include <chrono>
#include <thread>

namespace {

using nlohmann::json;

// Marks the document shown now, so that a wait can tell the next one from it.
constexpr const char* mark_document = "window.portelia_old_page = true";
constexpr const char* next_document_loaded =
    "!window.portelia_old_page && document.readyState === 'complete'";

}  // namespace

std::string js_string(const std::string& text) { return json(text).dump(); }

office_in_browser::office_in_browser(const std::filesystem::path& program, const std::filesystem::path& data,
                                     const std::filesystem::path& scratch,
                                     const std::vector<std::pair<std::string, std::string>>& environment) {
  spawn_options options;
  options.folder = data;
  options.environment = environment;
  options.capture_output = true;
  server_ = std::make_unique<child_process>(std::vector<std::string>{program.string()}, options);
  const std::optional<std::string> line = server_->read_line(std::chrono::seconds(10));
  if (!line) {
    problem = "portelia-office printed no address within 10 s";
    return;
  }
  address_ = *line;
  const size_t path_start = address_.find('/', address_.find("://") + 3);
  if (address_.rfind("http://127.0.0.1:", 0) != 0 || path_start == std::string::npos) {
    problem = "portelia-office's first line is no local address: " + address_;
    return;
  }
  origin = address_.substr(0, path_start);

  browser_ = std::make_unique<headless_browser>(scratch);
  if (!browser_->started()) {
    problem = "chromium did not start";
    return;
  }
  const json target = browser_->call("Target.createTarget", {{"url", "about:blank"}});
  if (!target.is_object()) {
    problem = "no answer from chromium";
    return;
  }
  const json attached = browser_->call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
  if (!attached.is_object()) {
    problem = "chromium did not attach to its page";
    return;
  }
  session_ = attached["sessionId"];
  browser_->call("Page.enable", json::object(), session_);
}

json office_in_browser::evaluate(const std::string& expression) {
  const json answer = browser_->call(
      "Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, session_, 5000);
  if (!answer.is_object()) {
    problem = "no answer to: " + expression;
    return nullptr;
  }
  if (answer.contains("exceptionDetails")) {
    problem = "the page threw: " + answer["exceptionDetails"].dump() + " in: " + expression;
    return nullptr;
  }
  return answer["result"].value("value", json(nullptr));
}

bool office_in_browser::wait_until(const std::string& expression, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // A page between two documents answers nothing or throws: try again.
    const json value = evaluate("!!(" + expression + ")");
    if (value == true) return true;
    if (std::chrono::steady_clock::now() >= end) {
      problem = "not within " + std::to_string(timeout_ms) + " ms: " + expression;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool office_in_browser::log_in() {
  evaluate(mark_document);
  const json went = browser_->call("Page.navigate", {{"url", address_}}, session_);
  if (!went.is_object() || went.contains("errorText")) {
    problem = "the browser could not open " + address_;
    return false;
  }
  return wait_until(std::string(next_document_loaded) + " && location.href === " + js_string(origin + "/"));
}

bool office_in_browser::open(const std::string& path) {
  evaluate(mark_document);
  const json went = browser_->call("Page.navigate", {{"url", origin + path}}, session_);
  if (!went.is_object() || went.contains("errorText")) {
    problem = "the browser could not open " + path;
    return false;
  }
  return wait_until(next_document_loaded);
}

bool office_in_browser::submit_form(const std::string& selector, const std::map<std::string, std::string>& fields) {
  const json filled = evaluate("(() => {"
                               "  const form = document.querySelector(" + js_string(selector) + ");"
                               "  if (!form) return 'no form ' + " + js_string(selector) + ";"
                               "  for (const [name, value] of Object.entries(" + json(fields).dump() + ")) {"
                               "    const field = form.elements.namedItem(name);"
                               "    if (!field) return 'no field ' + name;"
                               "    field.value = value;"
                               "  }"
                               "  " + mark_document + ";"
                               "  form.requestSubmit();"
                               "  return '';"
                               "})()");
  if (!filled.is_string()) return false;
  if (filled != "") {
    problem = filled;
    return false;
  }
  return wait_until(next_document_loaded);
}

std::optional<std::string> office_in_browser::fetch_bytes(const std::string& path) {
  const json text = evaluate("(async () => {"
                             "  const answer = await fetch(" + js_string(path) + ", {credentials: 'same-origin'});"
                             "  if (answer.status !== 200) return 'status ' + answer.status;"
                             "  const bytes = new Uint8Array(await answer.arrayBuffer());"
                             "  let binary = '';"
                             "  for (const b of bytes) binary += String.fromCharCode(b);"
                             "  return 'bytes ' + btoa(binary);"
                             "})()");
  if (!text.is_string()) return std::nullopt;
  const std::string answer = text;
  if (answer.rfind("bytes ", 0) != 0) {
    problem = path + ": " + answer;
    return std::nullopt;
  }
  return from_base64(answer.substr(6));
}

bool office_in_browser::set_screen(int width, int height, bool mobile) {
  const json done = browser_->call(
      "Emulation.setDeviceMetricsOverride",
      {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}}, session_);
  if (!done.is_object()) problem = "the browser did not take the screen size";
  return done.is_object();
}

bool office_in_browser::set_print_media(bool print) {
  const json done = browser_->call("Emulation.setEmulatedMedia", {{"media", print ? "print" : ""}}, session_);
  if (!done.is_object()) problem = "the browser did not take the media";
  return done.is_object();
}

std::string office_in_browser::screenshot() {
  const json shot = browser_->call("Page.captureScreenshot", {{"format", "png"}}, session_);
  if (!shot.is_object() || !shot["data"].is_string()) {
    problem = "no screenshot";
    return {};
  }
  return from_base64(shot["data"]);
}

std::string office_in_browser::print_pdf() {
  const json pdf = browser_->call("Page.printToPDF", {{"preferCSSPageSize", true}, {"printBackground", true}},
                                  session_, 20000);
  if (!pdf.is_object() || !pdf["data"].is_string()) {
    problem = "no print";
    return {};
  }
  return from_base64(pdf["data"]);
}
