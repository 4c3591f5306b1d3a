#pragma once

#include <array>
#include <functional>

namespace engine {
class Engine;
class PlayerPrefs;
}  // namespace engine

// How many fixed game steps a shown frame runs. Speeding the game up this way, rather than by
// the time scale, leaves the pause (time scale 0) and every timer exactly as they are: a battle
// at x4 is the same battle, seen one frame in four.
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

// The steps the next shown frame runs: the setting during a battle, 1 elsewhere. A tournament
// always runs at 1, because its countdown is game time: a faster game would leave the player a
// quarter of the two minutes to think in. So does a battle while a lesson's text or a dialog
// bubble is up, which stays its time on screen to be read.
int StepsPerFrame(engine::Engine& engine);

// One shown frame: StepsPerFrame() steps of `seconds` each. Input queued before the frame goes to
// its first step, so input is read once per shown frame. A step that changes the scene ends the
// frame, so the new scene starts at its own speed. Returns the steps run.
int StepFrame(engine::Engine& engine, double seconds);
// The same frame, ended by the first step after which `done()` holds, so that what a caller
// measures at its end (the game time a battle took) is the same at every speed.
int StepFrameUntil(engine::Engine& engine, double seconds, const std::function<bool()>& done);

}  // namespace GameSpeed
