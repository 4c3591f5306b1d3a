/*
 * Breaks a message into short lines and shows it in SDL's own message box.
 */
#include "frontend/MessageBox.h"

#include <SDL.h>

#include <sstream>

#include "frontend/LineBreaks.h"

namespace frontend {

std::string WrapForBox(const std::string& text, std::size_t columns) {
  const LineFits fits = [columns](const std::string& line) { return line.size() <= columns; };
  std::istringstream paragraphs(text);
  std::string out;
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    if (paragraph.empty()) continue;
    // The paragraph before has already ended its line, so this second newline makes the empty line
    // between them.
    if (!out.empty()) out += "\n";
    std::istringstream words(paragraph);
    std::string line;
    for (std::string word; words >> word;)
      AddWord(word, fits, line, out);
    if (!line.empty()) out += line + "\n";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

bool ShowMessageBox(MessageKind kind, const std::string& text) {
  const bool error = kind == MessageKind::Error;
  // No parent window is passed, so the box does not depend on the game's window; SDL answers 0 on
  // success.
  return SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING,
                                  error ? kErrorBoxTitle : kWarningBoxTitle,
                                  WrapForBox(text).c_str(), nullptr) == 0;
}

}  // namespace frontend
