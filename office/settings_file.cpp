#include "office/settings_file.h"

#include <functional>

#include "formats/data_files.h"
#include "storage/file_replace.h"

std::string settings_path(const office_site& site) {
  const office_command& c = site.command;
  return c.settings_file.empty() ? data_file_path(c.folders.front(), settings_file_name) : c.settings_file;
}

bool read_site_settings(const office_site& site, site_settings* read, std::string* error) {
  *read = site_settings{};
  const std::string path = settings_path(site);
  std::string bytes;
  const read_status status = read_data_file(path.c_str(), &bytes);
  read->version = "-";
  if (status == read_status::missing) return true;
  if (status != read_status::done) {
    *error = path + " を読めません";
    return false;
  }
  read->exists = true;
  read->version = std::to_string(bytes.size()) + "-" + std::to_string(std::hash<std::string>()(bytes));
  std::vector<settings_problem> found;
  read->settings = read_month_settings(bytes, &found);
  for (const settings_problem& p : found) read->problems.push_back(settings_problem_text(path, p));
  return true;
}

bool write_site_settings(const office_site& site, const month_settings& settings, std::string* error) {
  const std::string path = settings_path(site);
  std::string bytes;
  if (!write_month_settings(settings, &bytes)) {
    *error = "この設定は portelia.ini に書けません";
    return false;
  }
  if (!replace_file(data_files(), path.c_str(), staged_name(path.c_str()).c_str(), bytes.data(), bytes.size())) {
    *error = path + " に書き込めませんでした。ファイルは元のままです";
    return false;
  }
  return true;
}
