#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataFile;
class Faults;
}  // namespace engine

// What the lessons and the opening dialogs say: the designer's texts, read from lessons.json.
struct LessonTexts {
  static constexpr int kSteps = 6;
  // The one-time lesson panels of the enemy and objective lessons, by their scene names.
  static constexpr std::array<std::string_view, 5> kPanels = {"SoldierTut", "MageTut", "DragonTut",
                                                              "KeyTutPanel", "BombTutPanel"};

  struct Panel {
    std::string title;
    std::string text;
  };

  std::array<std::string, kSteps> steps;  // level 1's lesson, step 1 first
  std::string next;                       // the caption of the control that skips step 3
  std::string close;                      // the caption of the controls that close a panel
  std::array<Panel, kPanels.size()> panels;
  // One line each per dialog level, in the order of the dialog levels.
  std::vector<std::string> PlayerDialogs, EnemyDialogs;
  // What the bubbles say where a level has no line of its own.
  std::string PlayerDialogBox, EnemyDialogBox;
  std::string upgradeTip;  // the tip a one-star win shows

  const Panel* FindPanel(std::string_view name) const;
};

// Reads every field, collects every fault (the file, the field, what was wrong); the texts are
// usable only when no fault was added. An empty text is a fault: it would show a blank panel.
LessonTexts ReadLessonTexts(engine::DataFile& file, engine::Faults& errors);
