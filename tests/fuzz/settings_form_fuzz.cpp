// The office page's form readers for portelia.ini never crash and never
// accept what the file cannot say: a form read without a problem gives
// settings that are written, read back the same, and shown and posted again
// unchanged; the people a form does not name stay as they were; a refusal
// always says why.
//
// The input is the file the form starts from, a zero byte, then the form's
// fields, each a byte choosing its name, a byte of its value's length and
// the value's bytes (any bytes, line breaks included).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "office/settings_form.h"

namespace {

form_fields form_of(std::string_view text) {
  std::vector<std::string_view> names(settings_form_keys.begin(), settings_form_keys.end());
  names.insert(names.end(), {"name", "token", ""});
  form_fields form;
  while (text.size() >= 2) {
    const std::string_view name = names[static_cast<unsigned char>(text[0]) % names.size()];
    const size_t length = std::min<size_t>(static_cast<unsigned char>(text[1]), text.size() - 2);
    form.emplace(std::string(name), std::string(text.substr(2, length)));
    text.remove_prefix(2 + length);
  }
  return form;
}

// Whether `settings` is written and reads back as it is.
bool said(const month_settings& settings) {
  std::string bytes;
  std::vector<settings_problem> problems;
  return write_month_settings(settings, &bytes) && read_month_settings(bytes, &problems) == settings &&
         problems.empty();
}

void check_settings_form(const form_fields& form, const month_settings& current) {
  month_settings read;
  std::vector<std::string> problems;
  if (!read_settings_form(form, current, &read, &problems)) {
    if (problems.empty()) std::abort();
    return;
  }
  if (!problems.empty() || !said(read) || read.people != current.people) std::abort();
  const std::map<std::string, std::string> shown = settings_form_values(read);
  month_settings again;
  if (!read_settings_form(form_fields(shown.begin(), shown.end()), current, &again, &problems) || !(again == read))
    std::abort();
}

void check_person_form(const form_fields& form, const month_settings& current) {
  month_settings read;
  std::string name;
  std::vector<std::string> problems;
  if (!read_person_form(form, current, &read, &name, &problems)) {
    if (problems.empty()) std::abort();
    return;
  }
  if (!problems.empty() || name.empty() || !said(read) || !name_round_trips(name)) std::abort();
  // Everything but the person's section is as it was, in the same order.
  month_settings others = read, before = current;
  const auto named = [&](const person_settings& p) { return p.name == name; };
  others.people.erase(std::remove_if(others.people.begin(), others.people.end(), named), others.people.end());
  before.people.erase(std::remove_if(before.people.begin(), before.people.end(), named), before.people.end());
  if (!(others == before)) std::abort();
  // The section holds the keys posted, and shows them again as posted.
  const person_settings* person = person_settings_of(read, name);
  if (person != nullptr) {
    const std::map<std::string, std::string> shown = person_form_values(*person);
    form_fields again(shown.begin(), shown.end());
    again.emplace("name", form.find("name")->second);
    month_settings reread;
    if (!read_person_form(again, read, &reread, &name, &problems) || !(reread == read)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(input.find('\0'), input.size());
  std::vector<settings_problem> file_problems;
  const month_settings current = read_month_settings(input.substr(0, split), &file_problems);
  const form_fields form = form_of(input.substr(std::min(split + 1, input.size())));
  check_settings_form(form, current);
  check_person_form(form, current);
  return 0;
}
