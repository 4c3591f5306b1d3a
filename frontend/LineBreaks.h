#pragma once

#include <functional>
#include <string>

namespace frontend {

// Whether a line is short enough: by its characters for a message box, by the font's measure
// for a drawn label.
using LineFits = std::function<bool(const std::string& line)>;

// Puts `word` at the end of `line` after a space, or starts the next line with it, moving each
// finished line to `out` with its "\n". A word too long for any line (a file's path) is cut
// after the last '/' that fits, or else where the line is full, never inside a character.
void AddWord(std::string word, const LineFits& fits, std::string& line, std::string& out);

}  // namespace frontend
