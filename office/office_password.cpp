#include "office/office_password.h"

#include <sodium.h>

#include <algorithm>

#include "office/owner_file.h"

// The limits of the hash: libsodium's interactive ones (2 passes, 64 MiB).
// The hash is checked on the office PC at each login, next to the clock, by
// a server that may check two at once; the stronger "moderate" limits would
// take 256 MiB and most of a second for each. The hash is kept where only
// its owner can read it, and guesses over the network are slowed down far
// below anything these limits would decide.
namespace {

constexpr unsigned long long hash_passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t hash_memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

size_t utf8_characters(std::string_view text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string password_folder(const office_command& command) {
  std::string folder = command.folders.empty() ? std::string(".") : command.folders.front();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string password_file_path(const office_command& command) {
  return password_folder(command) + "portelia-office.pass";
}

std::string password_problem(std::string_view password) {
  if (utf8_characters(password) < password_min_characters)
    return "パスワードは " + std::to_string(password_min_characters) + " 文字以上にしてください";
  if (password.size() > password_max_bytes) return "パスワードが長すぎます";
  if (password.find('\0') != std::string_view::npos) return "パスワードに使えない文字があります";
  return {};
}

bool store_password(const std::string& path, std::string_view password, std::string* error) {
  if (sodium_init() < 0) {
    *error = "libsodium を使えません";
    return false;
  }
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), hash_passes, hash_memory) != 0) {
    *error = "パスワードのハッシュを作れません (メモリが足りません)";
    return false;
  }
  return write_owner_file(path, std::string(hash) + "\n", error);
}

bool read_password_hash(const std::string& path, std::string* hash, bool* missing, std::string* error) {
  *missing = false;
  std::string bytes;
  switch (read_owner_file(path, crypto_pwhash_STRBYTES + 2, &bytes, error)) {
    case owner_file_status::missing:
      *missing = true;
      *error = "パスワードが設定されていません (" + path +
               " がありません)。先に portelia-office --set-password で設定してください";
      return false;
    case owner_file_status::failed:
      return false;
    case owner_file_status::found:
      break;
  }
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  if (bytes.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) != 0 || bytes.find('\0') != std::string::npos) {
    *error = path + " はパスワードのハッシュではありません。portelia-office --set-password で設定し直してください";
    return false;
  }
  *hash = bytes;
  return true;
}

bool password_matches(const std::string& hash, std::string_view offered) {
  return crypto_pwhash_str_verify(hash.c_str(), offered.data(), offered.size()) == 0;
}
