#include "frontend/MessageBox.h"

#include <SDL.h>

#include <sstream>

namespace frontend {

namespace {

// Puts `word` at the end of `line`, or on the next line when it does not fit; a word longer than
// any line is cut after its last '/' within the line, or at the line's end.
void AddWord(std::string rest, std::size_t columns, std::string& line, std::string& out) {
  for (;;) {
    const std::size_t needed = (line.empty() ? 0 : line.size() + 1) + rest.size();
    if (needed <= columns) {
      line += (line.empty() ? "" : " ") + rest;
      return;
    }
    if (!line.empty()) {
      out += line + "\n";
      line.clear();
      continue;
    }
    const std::size_t slash = rest.rfind('/', columns - 1);
    const std::size_t take = slash == std::string::npos || slash == 0 ? columns : slash + 1;
    out += rest.substr(0, take) + "\n";
    rest.erase(0, take);
  }
}

}  // namespace

std::string WrapForBox(const std::string& text, std::size_t columns) {
  std::istringstream paragraphs(text);
  std::string out;
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    if (paragraph.empty()) continue;
    if (!out.empty()) out += "\n";
    std::istringstream words(paragraph);
    std::string line;
    for (std::string word; words >> word;)
      AddWord(word, columns, line, out);
    if (!line.empty()) out += line + "\n";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

bool ShowMessageBox(MessageKind kind, const std::string& text) {
  const bool error = kind == MessageKind::Error;
  return SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING,
                                  error ? kErrorBoxTitle : kWarningBoxTitle,
                                  WrapForBox(text).c_str(), nullptr) == 0;
}

}  // namespace frontend
