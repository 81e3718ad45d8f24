// The office page's correction forms never let a line into corrections.txt
// that reads back otherwise: whatever the fields, a form that is taken makes
// one line of the fields it should have, which the report reads back as the
// same correction; a form that is refused says why.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "office/correction_form.h"
#include "report/corrections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool add = (data[0] & 1) != 0;
  const size_t folder_count = 1 + (data[0] >> 1) % 4;
  // The fields, one a line, in the order of correction_form.
  std::vector<std::string> fields;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (fields.size() < 6) {
    const size_t end = rest.find('\n');
    fields.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  fields.emplace_back(rest);
  const correction_form form{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]};

  correction_request request;
  std::string error;
  if (!read_correction_form(form, add, folder_count, &request, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  correction fix = request.fix;
  if (request.folder >= folder_count || fix.add != add || fix.by.empty() || fix.reason.empty()) std::abort();
  if (!add) fix.void_text = fix.voids_correction ? "2026/04/01 10:00:00\tadd\tin\tx" : "x";
  const std::string line = correction_line(fix, 1'700'000'000);
  const size_t tabs = std::count(line.begin(), line.end(), '\t');
  if (tabs != (add ? 6u : fix.voids_correction ? 8u : 5u)) std::abort();
  if (line.find('\n') != line.size() - 1 || line.find('\r') != line.size() - 2) std::abort();

  std::vector<skipped_line> skipped;
  const std::vector<correction> read = read_corrections(line, &skipped);
  if (read.size() != 1 || !skipped.empty()) std::abort();
  const correction& back = read.front();
  if (back.add != fix.add || back.by != fix.by || back.reason != fix.reason) std::abort();
  if (add && (back.in != fix.in || back.at != fix.at || back.name != fix.name)) std::abort();
  if (!add && (back.voids_correction != fix.voids_correction || back.void_line != fix.void_line ||
               back.void_text != fix.void_text))
    std::abort();
  return 0;
}
