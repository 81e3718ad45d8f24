// Files only their owner may read: the network mode's password hash and the
// private key of its certificate. They are written whole or not at all
// through the store, made unreadable to others from their first byte, and
// refused when read back with wider permissions than that.
#pragma once
#include <string>
#include <string_view>

enum class owner_file_status { found, missing, failed };

// Writes `bytes` as the whole content of file `path` (replacing it) with
// mode 0600, then checks that mode on the file in place. false with a
// message (UTF-8) when it was not written whole or ended up readable by
// others.
bool write_owner_file(const std::string& path, std::string_view bytes, std::string* error);

// Reads the whole file `path` (at most `max` bytes) when it is a regular
// file of this user that no one else may read or write. `failed` with a
// message when it cannot be read, is larger, or is open to others.
owner_file_status read_owner_file(const std::string& path, size_t max, std::string* bytes, std::string* error);
