#include "platform/process/parameter_words.h"

namespace platform {

std::vector<std::string> parameter_words(std::string_view parameters) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;  // a quote makes a word even when it stays empty
  bool quoted = false;
  for (char c : parameters) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word.push_back(c);
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

}  // namespace platform
