// The network mode's password. Only its Argon2id hash is kept (libsodium's
// crypto_pwhash_str string, with its salt and limits), in
// portelia-office.pass in the first data folder, a file only its owner can
// read. The certificate of network mode is kept beside it.
#pragma once
#include <string>
#include <string_view>

#include "office/office_command.h"

// The shortest password taken, in characters.
inline constexpr size_t password_min_characters = 10;
// The longest, in bytes: a login form's field is read whole before hashing.
inline constexpr size_t password_max_bytes = 1024;

// The path of the password's file for `command`: portelia-office.pass in
// its first folder.
std::string password_file_path(const office_command& command);

// The folder the password's file and the certificate are kept in, ending in
// '/'.
std::string password_folder(const office_command& command);

// A message (UTF-8) saying why `password` (UTF-8) is not taken; empty when
// it is.
std::string password_problem(std::string_view password);

// Hashes `password` with Argon2id and writes the hash as the whole content
// of `path` (mode 0600). false with a message (UTF-8).
bool store_password(const std::string& path, std::string_view password, std::string* error);

// Reads the hash kept in `path`. false with a message (UTF-8) when there is
// none, it is open to others, or it is not a hash; `missing` tells the first.
bool read_password_hash(const std::string& path, std::string* hash, bool* missing, std::string* error);

// Whether `offered` is the password `hash` was made from. Costs one Argon2id
// hash (tens of MiB for a moment): callers bound how many run at once.
bool password_matches(const std::string& hash, std::string_view offered);
