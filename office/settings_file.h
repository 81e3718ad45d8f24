// The site's portelia.ini (the --settings file, else the first folder's):
// read for a form and replaced whole by one. The clock never writes it, so
// the office page is its only writer; callers hold office_site::writer from
// reading it for a change to writing it.
#pragma once
#include <string>
#include <vector>

#include "formats/month_settings.h"
#include "office/office_site.h"

// The path of `site`'s portelia.ini.
std::string settings_path(const office_site& site);

struct site_settings {
  bool exists = false;                // false: a missing file, read as the defaults
  std::string version;                // tells one content of the file from another ("-" when missing)
  month_settings settings;            // the values read (defaults for bad lines)
  std::vector<std::string> problems;  // each bad line, as settings_problem_text says it
};

// Reads `site`'s portelia.ini. false with `error` (UTF-8) when it exists
// but cannot be read.
bool read_site_settings(const office_site& site, site_settings* read, std::string* error);

// Replaces `site`'s portelia.ini with the bytes of `settings` (CR LF,
// Shift-JIS), whole or not at all. false with `error` (UTF-8) when the
// settings cannot be written or the file was not replaced.
bool write_site_settings(const office_site& site, const month_settings& settings, std::string* error);
