// Shift-JIS and UTF-8 through Windows' own tables (code page 932), giving the
// same bytes as the iconv conversion of text_code.cpp.
#include <windows.h>

#include <string>

#include "formats/text_code.h"

namespace {

constexpr UINT shift_jis = 932;
constexpr wchar_t replacement = 0xFFFD;

bool plain_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Windows maps the bytes 0x80, 0xA0 and 0xFD-0xFF to characters of its own
// even when asked to refuse invalid input; they are not Shift-JIS and iconv
// refuses them, so only half-width katakana pass here alone.
bool single_byte(unsigned char c) { return c < 0x80 || (c >= 0xA1 && c <= 0xDF); }

// One Shift-JIS character of `bytes` (one or two bytes) as UTF-16, or false
// when the code page has no character for it.
bool decode_one(const char* bytes, int size, std::wstring* out) {
  wchar_t unit[2];
  const int got = MultiByteToWideChar(shift_jis, MB_ERR_INVALID_CHARS, bytes, size, unit, 2);
  if (got <= 0) return false;
  out->append(unit, static_cast<size_t>(got));
  return true;
}

std::string utf8_from_wide(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

std::string utf8_from_sjis(std::string_view sjis) {
  if (plain_ascii(sjis)) return std::string(sjis);
  // Character by character, so that a bad byte costs only itself (as iconv
  // skipping one byte) and the table's own stand-ins never slip in.
  std::wstring wide;
  wide.reserve(sjis.size());
  for (size_t at = 0; at < sjis.size();) {
    const unsigned char c = static_cast<unsigned char>(sjis[at]);
    if (c < 0x80) {
      wide.push_back(static_cast<wchar_t>(c));
      ++at;
    } else if (lead_byte(c) && at + 1 < sjis.size() && decode_one(sjis.data() + at, 2, &wide)) {
      at += 2;
    } else if (single_byte(c) && decode_one(sjis.data() + at, 1, &wide)) {
      ++at;
    } else {
      wide.push_back(replacement);
      ++at;
    }
  }
  return utf8_from_wide(wide);
}

bool sjis_from_utf8(std::string_view utf8, std::string* sjis) {
  if (plain_ascii(utf8)) {
    sjis->assign(utf8);
    return true;
  }
  const int in_size = static_cast<int>(utf8.size());
  const int wide_size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in_size, nullptr, 0);
  if (wide_size <= 0) return false;
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), in_size, wide.data(), wide_size);
  // No best fit: a character code page 932 lacks (U+00A5 to '\\', an accented
  // letter to its bare one) must be refused, not stood in for.
  BOOL used_default = FALSE;
  const int size = WideCharToMultiByte(shift_jis, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size, nullptr, 0,
                                       nullptr, &used_default);
  if (size <= 0 || used_default) return false;
  sjis->assign(static_cast<size_t>(size), '\0');
  used_default = FALSE;
  const int written = WideCharToMultiByte(shift_jis, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size, sjis->data(),
                                          size, nullptr, &used_default);
  // The table also gives bytes that are not Shift-JIS (0x80, 0xA0, 0xFD-0xFF
  // for U+0080 and private-use characters): only what reads back as the same
  // text is Shift-JIS.
  return written == size && !used_default && utf8_from_sjis(*sjis) == utf8;
}
