#pragma once

#include <charconv>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Format.h"

// The text of a script's lines as the harness reads it: comments, words, numbers and values,
// and the script's own text as its messages repeat it.
namespace ScriptText {

// The command a raw line holds: without the byte order mark a first line may start with, and
// without its comment.
std::string CommandOf(std::string_view rawLine, int lineNumber);
// The line without its comment: a line starting with '#', or the text after " #".
std::string StripComment(const std::string& line);
std::vector<std::string> SplitWords(const std::string& line);
// Text after the first `count` words of a line, with its inner spaces kept.
std::string RestOfLine(const std::string& line, int count);

// A whole number or a real one, and nothing else: no sign of trailing text.
template <class T>
[[nodiscard]] bool ParseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return engine::ParseReal(s, out);
  } else {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
}

// Deeper values are refused before parsing, so that neither parsing nor comparing them can run
// out of stack.
inline constexpr int kMaxNesting = 64;
// A script value: JSON when it parses as JSON, the plain text otherwise; nothing when too deep.
[[nodiscard]] std::optional<nlohmann::json> ParseValue(const std::string& text);

// The longest stretch of a script's own text that a message repeats.
inline constexpr std::size_t kEchoLength = 60;
// A script's text as a message shows it: control bytes escaped, a long word cut short.
std::string Shown(std::string_view text, std::size_t length = kEchoLength);

}  // namespace ScriptText
