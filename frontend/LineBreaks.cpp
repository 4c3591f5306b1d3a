#include "frontend/LineBreaks.h"

namespace frontend {

namespace {

bool StartsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// How much of `word` goes on a line of its own: up to its last '/' that fits (one at the very
// start would leave the line all but empty), else as many characters as fit, at least one.
std::size_t Cut(const std::string& word, const LineFits& fits) {
  std::size_t byChars = 0;
  std::size_t bySlash = 0;
  for (std::size_t end = 1; end <= word.size(); ++end) {
    if (end < word.size() && !StartsCharacter(word[end])) continue;
    if (!fits(word.substr(0, end))) break;
    byChars = end;
    if (word[end - 1] == '/' && end > 1) bySlash = end;
  }
  if (bySlash > 0) return bySlash;
  if (byChars > 0) return byChars;
  std::size_t one = 1;
  while (one < word.size() && !StartsCharacter(word[one]))
    ++one;
  return one;
}

}  // namespace

void AddWord(std::string word, const LineFits& fits, std::string& line, std::string& out) {
  for (;;) {
    const std::string joined = line.empty() ? word : line + " " + word;
    if (fits(joined)) {
      line = joined;
      return;
    }
    if (!line.empty()) {
      out += line + "\n";
      line.clear();
      continue;
    }
    const std::size_t take = Cut(word, fits);
    if (take >= word.size()) {
      line = word;
      return;
    }
    out += word.substr(0, take) + "\n";
    word.erase(0, take);
  }
}

}  // namespace frontend
