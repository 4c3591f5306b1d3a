/*
 * Cuts script lines into commands, words and values, and makes text printable for messages.
 * CommandOf cleans a raw line through StripComment; the result can be split by SplitWords, or cut
 * after its first words by RestOfLine, whose tail suits ParseValue. The functions share no state.
 */
#include "app/ScriptText.h"

#include <algorithm>
#include <sstream>

namespace ScriptText {

namespace {

// How deep arrays and objects nest in a JSON text, brackets inside strings not counted.
int Nesting(const std::string& text) {
  // Only counts, and does not check that the text is valid: "[[1],{}]" gives 2.
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so a \" does not end the string.
      if (c == '\\') ++i;
      if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::string CommandOf(std::string_view rawLine, int lineNumber) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (lineNumber == 1 && rawLine.starts_with(kByteOrderMark))
    rawLine.remove_prefix(kByteOrderMark.size());
  return StripComment(std::string(rawLine));
}

std::string StripComment(const std::string& line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line[start] == '#') return {};
  // A comment after a command starts with " #", so keys like "Tile001#2" stay whole; a '#'
  // inside a quoted text is part of the text.
  bool quoted = false;
  // Stops one short of the end because each step looks at the next character. "click A # go" comes
  // back as "click A".
  for (size_t i = start; i + 1 < line.size(); ++i) {
    if (quoted && line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && (line[i] == ' ' || line[i] == '\t') && line[i + 1] == '#') {
      return line.substr(0, i);
    }
  }
  return line;
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

std::string RestOfLine(const std::string& line, int count) {
  size_t pos = 0;
  // Each round skips blanks and then one word. With a count of 1, "say  a  b " gives "a  b": inner
  // spacing stays, outer blanks go.
  for (int i = 0; i < count; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return {};
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  pos = line.find_first_not_of(" \t", pos);
  if (pos == std::string::npos) return {};
  size_t end = line.find_last_not_of(" \t\r");
  return line.substr(pos, end - pos + 1);
}

std::optional<nlohmann::json> ParseValue(const std::string& text) {
  // Checked first, so text nested too deep never reaches the parser; an empty result means just
  // that.
  if (Nesting(text) > kMaxNesting) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // Text that is not JSON becomes a string value: 12 is a number, Door the string "Door".
  if (j.is_discarded()) return text;
  return j;
}

std::string Shown(std::string_view text, size_t length) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Checked before each character, so text of exactly `length` gets no dots, while a
    // four-character escape may run past the limit.
    if (shown.size() >= length) {
      shown += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(text[i]);
    // Control characters are spelled out, byte 0x1b as \x1b; bytes from 0x80 up pass unchanged, so
    // UTF-8 letters stay readable.
    if (byte < 0x20 || byte == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace ScriptText
