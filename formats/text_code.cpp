#include "formats/text_code.h"

#include <errno.h>
#include <iconv.h>

namespace {

// One iconv descriptor for one conversion, closed on every path.
class converter {
 public:
  converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;

  // Converts all of `in`; on a bad sequence calls `bad` with the output so
  // far and skips one byte when `bad` returns true, else gives up.
  template <typename on_bad>
  bool run(std::string_view in, std::string* out, on_bad bad) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    out->clear();
    char* from = const_cast<char*>(in.data());
    size_t from_left = in.size();
    char buffer[4096];
    while (from_left > 0) {
      char* to = buffer;
      size_t to_left = sizeof buffer;
      const size_t done = iconv(cd_, &from, &from_left, &to, &to_left);
      out->append(buffer, static_cast<size_t>(to - buffer));
      if (done == static_cast<size_t>(-1) && errno != E2BIG) {
        if (!bad(out)) return false;
        ++from;
        --from_left;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

bool plain_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string utf8_from_sjis(std::string_view sjis) {
  if (plain_ascii(sjis)) return std::string(sjis);
  std::string out;
  converter c("UTF-8", "CP932");
  if (!c.run(sjis, &out, [](std::string* o) {
        o->append("\xEF\xBF\xBD");
        return true;
      }))
    return std::string(sjis.size(), '?');
  return out;
}

bool sjis_from_utf8(std::string_view utf8, std::string* sjis) {
  if (plain_ascii(utf8)) {
    sjis->assign(utf8);
    return true;
  }
  converter c("CP932", "UTF-8");
  // iconv also writes one-way stand-ins (U+00A5 as the backslash, U+203E as
  // '~'): only what reads back as the same text is Shift-JIS.
  return c.run(utf8, sjis, [](std::string*) { return false; }) && utf8_from_sjis(*sjis) == utf8;
}
