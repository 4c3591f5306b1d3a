#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "board/BoardRules.h"

// The lessons' fixed facts as plain values: level 1's preset board, the chain each step lights,
// and which dialog lines a level speaks.
namespace LessonRules {

struct PresetTile {
  BoardRules::Cell cell;
  int code = 0;
};
// The tiles level 1's lesson fixes over the random start board.
std::span<const PresetTile> TutorialBoard();

// The chain a lesson step lights and the kind its tiles take; steps 3 and 6 light no chain.
struct LessonChain {
  std::vector<BoardRules::Cell> cells;  // in an order a finger can draw them
  int code = 0;
};
std::optional<LessonChain> StepChain(int step);
// Step 5 gives this purple tile another kind, so the lit chain cannot grow past five.
inline constexpr BoardRules::Cell kBesideStepFive{3, 4};
// Step 6 makes this tile a direction bomb.
inline constexpr BoardRules::Cell kLessonBomb{4, 2};
inline constexpr int kLastStep = 6;

// Level 1 is the guided lesson.
inline constexpr int kLessonLevel = 1;
inline bool IsLessonLevel(int level) {
  return level == kLessonLevel;
}
// The lesson holds its direction bombs back until the last step hands one out: a press before
// changes nothing.
inline bool HoldsBombsBack(int level, int step) {
  return IsLessonLevel(level) && step < kLastStep;
}

// The lesson's own chains hit hard enough to fell its enemy before the last step could show, the
// more so for an upgraded hero: a lesson chain's blow leaves the enemy this share of its full
// health, so a player who follows the lesson always reaches its direction bomb.
inline constexpr float kEnemyKeepsFromLessonBlow = 0.1f;
// The health a lesson chain's blow of `damage` takes from an enemy at `health` of `maxHealth`.
float LessonBlow(float damage, float health, float maxHealth);

// The levels with dialog lines of their own, in the order of their lines.
inline constexpr std::array<int, 5> kDialogLevels = {4, 6, 9, 11, 15};
// The entry of the dialog lines a level speaks; any other level keeps the bubbles' texts.
std::optional<int> DialogEntry(int level);

}  // namespace LessonRules
