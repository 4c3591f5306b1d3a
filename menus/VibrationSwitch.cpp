/*
 * Keeps no state of its own: a press writes the setting to the preferences, and the button is then
 * redrawn from what they hold.
 */
#include "menus/VibrationSwitch.h"

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"
#include "level/Vibration.h"
#include "menus/ChoiceLook.h"

using ChoiceLook::kDimmed;
using ChoiceLook::kDimmedCaption;
using ChoiceLook::kLit;

void VibrationSwitch::Start() {
  Show();
}

void VibrationSwitch::Flip() {
  // The button is hidden without a motor, but the operation in Reflect can still call this, so the
  // check is made here too.
  if (!Vibration::Offered(engine())) return;
  Vibration::Switch(Prefs(), !Vibration::SwitchedOn(Prefs()));
  Show();
}

void VibrationSwitch::Show() {
  const bool offered = Vibration::Offered(engine());
  if (Toggle) Toggle->SetActive(offered);
  if (Missing) Missing->SetActive(!offered);
  const bool on = Vibration::SwitchedOn(Prefs());
  if (Caption) {
    Caption->text = on ? "On" : "Off";
    Caption->color = on ? kLit : kDimmedCaption;
  }
  if (Face) Face->color = on ? kLit : kDimmed;
}

void VibrationSwitch::Reflect(engine::Reflection& r) {
  r.Value("Offered", [this] { return Vibration::Offered(engine()); });
  r.Value("On", [this] { return Vibration::SwitchedOn(Prefs()); });
  r.Operation("Flip", [this] { Flip(); });
}
