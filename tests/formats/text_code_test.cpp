// Shift-JIS to and from UTF-8: the bytes the report shows and writes. The
// Windows build converts with the system's tables and is held to the same
// bytes by the Wine test of portelia-report (tests/wine).
#include "formats/text_code.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(utf8_from_sjis, reads_code_page_932_and_marks_each_bad_byte) {
  const struct {
    std::string sjis, utf8;
  } cases[] = {
      {"Suzuki 1", "Suzuki 1"},
      {"\x97\xe9\x96\xd8\x81\x40\x88\xea\x98\x59", "鈴木　一郎"},
      {"\xc0\xc5\xb6", "ﾀﾅｶ"},                                   // half-width katakana, one byte each
      {"\x5c\x7e", "\\~"},                                       // code page 932, not JIS X 0201
      {"\x87\x40\x81\x60\xfa\x40\xfb\xfc", "①～ⅰ髙"},              // NEC and IBM extensions, wave dash
      {"\xf0\x40", "\xee\x80\x80"},                              // user-defined area: private use
      {"a\x80" "b\xa0" "c\xfd\xfe\xff", "a\xef\xbf\xbd" "b\xef\xbf\xbd" "c\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"\x97\x21" "x", "\xef\xbf\xbd!x"},                        // a lead byte without its trail
      {"\x88\xea\x81", "一\xef\xbf\xbd"},                         // cut off at the end
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_from_sjis(c.sjis), c.utf8) << c.utf8;
}

TEST(sjis_from_utf8, writes_only_what_reads_back_the_same) {
  const struct {
    std::string utf8;
    bool done;
    std::string sjis;
  } cases[] = {
      {"Suzuki", true, "Suzuki"},
      {"鈴木　一郎", true, "\x97\xe9\x96\xd8\x81\x40\x88\xea\x98\x59"},
      {"ﾀﾅｶ①～", true, "\xc0\xc5\xb6\x87\x40\x81\x60"},
      {"¥100", false, ""},       // no yen sign: it would come back as a backslash
      {"‾", false, ""},          // no overline either (it would be '~')
      {"Café", false, ""},       // no best fit to a bare letter
      {"鷗外", false, ""},       // not in code page 932
      {"\xef\xbf\xbd", false, ""},
      {"a\xff" "b", false, ""},  // not UTF-8
      {"\xe9\x88", false, ""},   // cut off
      {"\xed\xa0\x80", false, ""},  // a surrogate written as UTF-8
  };
  for (const auto& c : cases) {
    std::string sjis;
    EXPECT_EQ(sjis_from_utf8(c.utf8, &sjis), c.done) << c.utf8;
    if (c.done) {
      EXPECT_EQ(sjis, c.sjis) << c.utf8;
    }
  }
}

}  // namespace
