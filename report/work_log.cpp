#include "report/work_log.h"

#include "formats/data_files.h"
#include "formats/text_code.h"

int32_t person_named(work_log* log, std::string_view name) {
  const auto found = log->person_index.find(name);
  if (found != log->person_index.end()) return found->second;
  const int32_t index = static_cast<int32_t>(log->people.size());
  person p;
  p.name = std::string(name);
  p.name_utf8 = utf8_from_sjis(name);
  log->people.push_back(std::move(p));
  log->person_index.emplace(std::string(name), index);
  return index;
}

std::string file_text(const work_log& log, line_ref where) {
  const char* file = where.file == origin::movement_log ? movement_log_name
                     : where.file == origin::corrections ? corrections_file_name
                                                         : roster_file_name;
  if (log.folders.size() < 2) return file;
  const std::string& folder = log.folders[static_cast<size_t>(where.folder)];
  return data_file_path(folder, file);
}

std::string line_text(const work_log& log, line_ref where) {
  return file_text(log, where) + " " + std::to_string(where.line) + "行";
}
