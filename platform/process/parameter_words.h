// The arguments a ShellExecuteA parameter string stands for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits `parameters` into words at blanks (spaces and tabs); a double-quoted
// part belongs to the word it is in, blanks kept and quotes left out, so
// `"a b"c` is the one word `a bc` and `""` an empty word.
std::vector<std::string> parameter_words(std::string_view parameters);

}  // namespace platform
