// Reading back the CSV tables the report writes (UTF-8, its byte order mark
// and CR LF, fields quoted when they hold a comma, a quote or a line end), so
// that a page shows exactly the figures of the download.
#pragma once
#include <string>
#include <string_view>
#include <vector>

using csv_row = std::vector<std::string>;

// The rows of `text`, the header first.
std::vector<csv_row> csv_rows(std::string_view text);
