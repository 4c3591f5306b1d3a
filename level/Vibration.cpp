/*
 * Keeps the vibration switch in the save and sends pulses to the platform only while it is on and
 * the sound is not hushed.
 */
#include "level/Vibration.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "progression/SaveKeys.h"

namespace Vibration {

bool Offered(engine::Engine& engine) {
  return engine.Platform().Vibration().Present();
}

// The stored value is inverted: 1 means off, anything else on.
bool SwitchedOn(const engine::PlayerPrefs& prefs) {
  return prefs.GetInt(SaveKeys::VibrationOff) != 1;
}

void Switch(engine::PlayerPrefs& prefs, bool on) {
  prefs.SetInt(SaveKeys::VibrationOff, on ? 0 : 1);
}

void Pulse(engine::Engine& engine, int milliseconds) {
  if (!SwitchedOn(engine.Prefs()) || engine.Audio().Hushed()) return;
  engine.Platform().Vibration().Pulse(milliseconds);
}

}  // namespace Vibration
