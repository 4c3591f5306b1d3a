#pragma once

#include <array>

namespace engine {
class PlayerPrefs;
}  // namespace engine

// How many fixed game steps a shown frame runs (level/FrameSteps.h runs them). Speeding the game
// up this way, rather than by the time scale, leaves the pause (time scale 0) and every timer
// exactly as they are: a battle at x4 is the same battle, seen one frame in four.
namespace GameSpeed {

inline constexpr std::array<int, 3> kChoices = {1, 2, 4};

// The only time scales the game sets: a battle runs, or stands paused.
inline constexpr float kRunning = 1;
inline constexpr float kPaused = 0;

bool IsChoice(int speed);
// "GameSpeed" as stored; absent or any value that is not a choice reads as 1.
int Setting(const engine::PlayerPrefs& prefs);
// Keeps a choice in the save; anything else is refused (false) and the setting stays.
[[nodiscard]] bool Choose(engine::PlayerPrefs& prefs, int speed);

}  // namespace GameSpeed
