#pragma once

#include <functional>

namespace engine {
class Engine;
}  // namespace engine

// The shown frames of every driver (the window, the harness, the bot, the demo), each of the
// game speed's steps (level/GameSpeed.h).
namespace GameSpeed {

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
