#pragma once

#include <cstddef>
#include <string>

namespace frontend {

enum class MessageKind { Error, Warning };

// The titles the boxes carry, so a player (and a test) can tell them from the game's window.
inline constexpr const char* kErrorBoxTitle = "Hexfray cannot start";
inline constexpr const char* kWarningBoxTitle = "Hexfray: please note";
// SDL's box keeps every line as long as it runs: lines of this many characters fit a phone.
inline constexpr std::size_t kBoxColumns = 40;

// Shows `text` in a window of its own and waits until the player closes it; a game started from
// a desktop has no terminal where standard error could be read. False when no box can be shown.
bool ShowMessageBox(MessageKind kind, const std::string& text);

// `text` in lines of at most `columns` characters, broken between words; a word too long for a
// line (a file's path) is broken after a '/' where it can be. Each line of `text` starts a
// paragraph of its own, with an empty line before the next.
std::string WrapForBox(const std::string& text, std::size_t columns = kBoxColumns);

}  // namespace frontend
