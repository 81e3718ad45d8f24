#include "attendance/open_stay.h"

#include <string_view>

#include "formats/data_files.h"
#include "formats/month_settings.h"
#include "storage/data_store.h"

open_stay_limits open_stay_read(std::vector<std::string>* problems) {
  open_stay_limits limits;
  const std::u8string_view kept_view = u8"（既定値を使います）";
  const std::string kept(kept_view.begin(), kept_view.end());
  std::string bytes;
  const read_status read = read_data_file(settings_file_name, &bytes);
  if (read == read_status::missing) return limits;
  if (read == read_status::failed) {
    const std::u8string_view unreadable = u8": 読めません";
    problems->push_back(settings_file_name + std::string(unreadable.begin(), unreadable.end()) + kept);
    return limits;
  }
  std::vector<settings_problem> found;
  const month_settings settings = read_month_settings(bytes, &found);
  for (const settings_problem& problem : found) {
    problems->push_back(settings_problem_text(settings_file_name, problem) + kept);
  }
  limits.standard = settings.open_stay;
  for (const person_settings& person : settings.people) {
    if (person.open_stay) limits.people.emplace_back(person.name, *person.open_stay);
  }
  return limits;
}

int64_t open_stay_of(const open_stay_limits& limits, const char* name) {
  for (const auto& [person, limit] : limits.people) {
    if (person == name) return limit;
  }
  return limits.standard;
}

bool stay_left_open(int64_t last_movement, int64_t now, int64_t limit) {
  return limit > 0 && last_movement < now && now - last_movement > limit;
}
