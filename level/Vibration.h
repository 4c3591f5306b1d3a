#pragma once

namespace engine {
class Engine;
class PlayerPrefs;
}  // namespace engine

// The battle's blows felt in the hand, where the device has a motor: a short tick as a chain is
// released, a heavier one as the hero is hit. The player's switch is kept in the save; a device
// without a motor offers none.
namespace Vibration {

inline constexpr int kChainReleasedMs = 30;
inline constexpr int kHeroHitMs = 120;

// The device has a motor to switch.
bool Offered(engine::Engine& engine);
// The player's switch: on until they turn it off ("VibrationOff"), so a phone player feels the
// game without looking for a setting first.
bool SwitchedOn(const engine::PlayerPrefs& prefs);
void Switch(engine::PlayerPrefs& prefs, bool on);

// A pulse of the motor when there is one and the switch is on. A battle being caught up after a
// relaunch plays with its sound hushed, and its blows go unfelt as well.
void Pulse(engine::Engine& engine, int milliseconds);

}  // namespace Vibration
