#include "formats/data_files.h"

#include <cstdint>

const char roster_file_name[] = "idm_list.txt";
const char movement_log_name[] = "in_out.txt";
const char corrections_file_name[] = "corrections.txt";
const char settings_file_name[] = "portelia.ini";

std::string data_file_path(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

read_status read_data_file(const char* name, std::string* content) {
  // The length first, so that a large log is read into room made once.
  int64_t size = 0;
  const read_status found = data_files().read(name, 0, 0, content, &size);
  if (found != read_status::done) return found;
  if (size > 0) content->reserve(static_cast<size_t>(size));
  return data_files().read(name, 0, SIZE_MAX, content, nullptr);
}
