// Whole files as byte strings, for tests that set up and check data files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The bytes of the file at `path`; empty when it is missing or unreadable.
std::string read_file(const std::filesystem::path& path);
// Replaces the file at `path` with `bytes`, creating it; false on failure.
bool write_file(const std::filesystem::path& path, const std::string& bytes);
// Sets the modification time of the file at `path` to `seconds` since
// 1970-01-01 00:00 UTC (a file the clock wrote that long ago); false on failure.
bool set_file_time(const std::filesystem::path& path, int64_t seconds);
