/*
 * Passes a picked speed to the stored preferences and redraws the buttons from the stored setting
 * rather than from the value pressed.
 */
#include "menus/GameSpeedControl.h"

#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"
#include "menus/ChoiceLook.h"

using ChoiceLook::kDimmed;
using ChoiceLook::kDimmedCaption;
using ChoiceLook::kLit;

void GameSpeedControl::Start() {
  Show();
}

void GameSpeedControl::Choose(int speed) {
  if (GameSpeed::Choose(Prefs(), speed)) Show();
}

void GameSpeedControl::Show() {
  const int chosen = GameSpeed::Setting(Prefs());
  for (size_t i = 0; i < GameSpeed::kChoices.size(); ++i) {
    const bool lit = GameSpeed::kChoices[i] == chosen;
    if (Buttons[i]) Buttons[i]->color = lit ? kLit : kDimmed;
    if (Captions[i]) Captions[i]->color = lit ? kLit : kDimmedCaption;
    if (lit && Underline && Buttons[i]) {
      // Only x follows the chosen button, so the underline keeps its own height; both positions
      // are local, which requires parents that share the same horizontal origin.
      engine::Vec3 at = Underline->localPosition;
      at.x = Buttons[i]->gameObject().localPosition.x;
      Underline->localPosition = at;
    }
  }
}

void GameSpeedControl::Reflect(engine::Reflection& r) {
  r.Operation("Choose", engine::Arg::Int,
              [this](const nlohmann::json& j) { Choose(j.get<int>()); });
}
