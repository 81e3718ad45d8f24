// The readers of what a request brings to the office page (its Cookie,
// Host, Origin and Referer headers, the month it names) and of the CSV
// bytes a page shows, on any bytes: none fails, and each says only what it
// may. The input's first line is one text and the rest another, so that a
// header and what it is compared with both come from the fuzzer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "office/csv_rows.h"
#include "office/office_access.h"
#include "office/office_period.h"
#include "report/month_close.h"

// office_period.cpp also finds the month that holds today, through the
// month close and the clock, which this target never calls: they stand in
// here so that the close is not linked.
close_status read_office_settings(const report_command&, month_settings*, std::vector<std::string>*) { std::abort(); }
int64_t civil_now() { std::abort(); }

namespace {

bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The rows as CSV with every field quoted, as a writer may.
std::string csv_of(const std::vector<csv_row>& rows) {
  std::string text;
  for (const csv_row& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += ',';
      text += '"';
      for (const char c : row[i]) text += c == '"' ? std::string("\"\"") : std::string(1, c);
      text += '"';
    }
    text += "\r\n";
  }
  return text;
}

void check_cookie(std::string_view header, std::string_view name) {
  const std::string value = cookie_value(header, session_cookie);
  if (!value.empty() && header.find(value) == std::string_view::npos) std::abort();
  // A value without ';' reads back whole after its name, among others.
  if (name.find(';') == std::string_view::npos) {
    const std::string cookie = "a=1; " + std::string(session_cookie) + "=" + std::string(name) + "; b=2";
    if (cookie_value(cookie, session_cookie) != name) std::abort();
  }
}

void check_host_and_origin(std::string_view first, std::string_view rest) {
  const std::vector<std::string> hosts = {"127.0.0.1:8080", "localhost:8080"};
  const std::vector<std::string> origins = {"http://127.0.0.1:8080", "http://localhost:8080"};
  if (host_allowed(first, hosts) && !same_without_case(first, hosts[0]) && !same_without_case(first, hosts[1]))
    std::abort();
  if (!host_allowed(first, {std::string(first)})) std::abort();
  // An Origin is taken whole; a Referer only at an origin and a '/'.
  if (origin_allowed(first, rest, origins) && (first.empty() ? rest : first) == "null") std::abort();
  if (!first.empty() && origin_allowed(first, rest, origins) && !same_without_case(first, origins[0]) &&
      !same_without_case(first, origins[1]))
    std::abort();
  if (origin_allowed("", rest, origins)) {
    bool starts = false;
    for (const std::string& o : origins)
      starts = starts || (rest.size() >= o.size() && same_without_case(rest.substr(0, o.size()), o) &&
                          (rest.size() == o.size() || rest[o.size()] == '/'));
    if (!starts) std::abort();
  }
}

void check_month(const std::string& text) {
  int year = 0, month = 0;
  if (!parse_month_text(text, &year, &month)) return;
  if (year < 2000 || year > 2099 || month < 1 || month > 12 || month_text(year, month) != text) std::abort();
}

void check_csv(std::string_view text) {
  const std::vector<csv_row> rows = csv_rows(text);
  for (const csv_row& row : rows)
    if (row.empty()) std::abort();
  if (csv_rows(csv_of(rows)) != rows) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t lf = bytes.find('\n');
  const std::string_view first = bytes.substr(0, lf);
  const std::string_view rest = lf == std::string_view::npos ? std::string_view() : bytes.substr(lf + 1);
  check_cookie(bytes, first);
  check_host_and_origin(first, rest);
  check_month(std::string(first));
  check_csv(bytes);
  return 0;
}
