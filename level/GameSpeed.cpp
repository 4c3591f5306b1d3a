/*
 * Guards the saved speed on both sides: Choose writes nothing but a listed choice, and Setting
 * checks again on reading, so a stored 3 reads as 1.
 */
#include "level/GameSpeed.h"

#include <algorithm>

#include "engine/PlayerPrefs.h"
#include "progression/SaveKeys.h"

namespace GameSpeed {

bool IsChoice(int speed) {
  return std::find(kChoices.begin(), kChoices.end(), speed) != kChoices.end();
}

int Setting(const engine::PlayerPrefs& prefs) {
  int stored = prefs.GetInt(SaveKeys::GameSpeed);
  return IsChoice(stored) ? stored : kChoices.front();
}

bool Choose(engine::PlayerPrefs& prefs, int speed) {
  if (!IsChoice(speed)) return false;
  prefs.SetInt(SaveKeys::GameSpeed, speed);
  return true;
}

}  // namespace GameSpeed
