// Converting between the data files' Shift-JIS (code page 932) and the UTF-8
// of terminals, web pages and command lines.
#pragma once
#include <string>
#include <string_view>

// Shift-JIS to UTF-8. A byte sequence that is not Shift-JIS becomes U+FFFD
// and the conversion goes on after it.
std::string utf8_from_sjis(std::string_view sjis);

// UTF-8 to Shift-JIS. Returns false, leaving `sjis` unspecified, when the text
// is not UTF-8 or holds a character Shift-JIS has not.
bool sjis_from_utf8(std::string_view utf8, std::string* sjis);
