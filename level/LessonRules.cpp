/*
 * Answers the lessons' questions from fixed tables and plain arithmetic, keeping no state between
 * calls.
 */
#include "level/LessonRules.h"

#include <algorithm>
#include <array>

#include "board/TileCode.h"

namespace LessonRules {

using BoardRules::Cell;

std::span<const PresetTile> TutorialBoard() {
  // Static storage keeps the returned span valid after the call. The array size must match the
  // number of entries: extra ones fail to compile, missing ones become code 0 tiles at a default
  // cell.
  static constexpr std::array<PresetTile, 26> kBoard = {{
      {{0, 0}, 4},                                                                   //
      {{1, 1}, 4}, {{1, 2}, 4}, {{1, 3}, 4},                                         //
      {{2, 1}, 4},                                                                   //
      {{3, 0}, 1}, {{3, 1}, 1}, {{3, 2}, 1},                                         //
      {{4, 0}, 4}, {{4, 1}, 3}, {{4, 2}, 1}, {{4, 3}, 2}, {{4, 4}, 2}, {{4, 5}, 0},  //
      {{5, 0}, 2}, {{5, 1}, 2}, {{5, 2}, 3}, {{5, 3}, 3}, {{5, 4}, 3}, {{5, 5}, 4},  //
      {{6, 0}, 2}, {{6, 1}, 4}, {{6, 2}, 4}, {{6, 3}, 2}, {{6, 4}, 3}, {{6, 5}, 1},
  }};
  return kBoard;
}

std::optional<LessonChain> StepChain(int step) {
  switch (step) {
    case 1:
      return LessonChain{{{3, 0}, {3, 1}, {3, 2}}, TileCode::Green};
    case 2:
      // None of these three cells is on the preset board, so their kind has to come from this
      // chain's code.
      return LessonChain{{{2, 4}, {1, 5}, {0, 4}}, TileCode::Yellow};
    case 4:
      return LessonChain{{{0, 0}, {1, 1}, {2, 1}, {1, 2}, {1, 3}}, TileCode::Defence};
    case 5:
      return LessonChain{{{4, 1}, {5, 2}, {5, 3}, {5, 4}, {6, 4}}, TileCode::Purple};
    default:
      return std::nullopt;
  }
}

float LessonBlow(float damage, float health, float maxHealth) {
  const float kept = kEnemyKeepsFromLessonBlow * maxHealth;
  // With full health 100, 10 is kept: a blow of 50 at health 40 takes 30. Below the kept share the
  // difference is negative and the blow takes 0. Damage must not be negative, since clamp needs
  // its bounds in order.
  return std::clamp(health - kept, 0.0f, damage);
}

std::optional<int> DialogEntry(int level) {
  auto it = std::find(kDialogLevels.begin(), kDialogLevels.end(), level);
  if (it == kDialogLevels.end()) return std::nullopt;
  return static_cast<int>(it - kDialogLevels.begin());
}

}  // namespace LessonRules
