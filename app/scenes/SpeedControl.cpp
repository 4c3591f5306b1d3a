/*
 * Lays out the row that picks the game speed, with a button for each entry of GameSpeed::kChoices.
 * The objects made here are handed to one GameSpeedControl, and a pressed button passes its own
 * speed to that control's Choose.
 */
#include "app/scenes/SpeedControl.h"

#include <string>

#include "app/scenes/SceneParts.h"
#include "engine/Ui.h"
#include "menus/GameSpeedControl.h"

using engine::GameObject;

namespace {

using scene_parts::Child;
using scene_parts::Picture;

constexpr engine::Vec2 kButton{150, 96};
// Leaves a gap of 190 - 150 = 40 between neighbouring buttons.
constexpr float kApart = 190;  // between the buttons' centres

engine::Text& Caption(GameObject& o, std::string text, float fontSize, engine::Vec2 size) {
  auto& label = o.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.size = size;
  label.bold = true;
  return label;
}

}  // namespace

GameSpeedControl& BuildSpeedControl(engine::Engine& e, GameObject& panel, engine::Vec3 at) {
  GameObject& row = Child(e, panel, "GameSpeed", at);
  Caption(Child(e, row, "Label", {0, 70, 0}), "Game speed", 44, {600, 64});
  auto& control = row.AddComponent<GameSpeedControl>();
  engine::Ref<GameSpeedControl> ref(&control);
  // Centres the buttons on the row: three choices would stand at -190, 0 and 190.
  const float first = -kApart * static_cast<float>(GameSpeed::kChoices.size() - 1) / 2;
  for (size_t i = 0; i < GameSpeed::kChoices.size(); ++i) {
    const int speed = GameSpeed::kChoices[i];
    GameObject& button = Child(e, row, "Speed" + std::to_string(speed),
                               {first + kApart * static_cast<float>(i), -10, 0});
    // Buttons and Captions share the index of kChoices, so entry i of each belongs to the same
    // speed.
    control.Buttons[i] = &Picture(button, "ui.button", kButton, true);
    scene_parts::FingerArea(e, button, kButton);
    control.Captions[i] =
        &Caption(Child(e, button, "Text"), "x" + std::to_string(speed), 48, kButton);
    // The Ref is tested at the press, so an empty one makes the press do nothing.
    button.AddComponent<engine::Button>().AddListener(control, [ref, speed] {
      if (ref) ref->Choose(speed);
    });
  }
  // Placed under the first button here, whichever speed is chosen.
  GameObject& underline = Child(e, row, "Underline", {first, -72, 0});
  Picture(underline, "ui.bar.fill.rage", {kButton.x - 10, 12});
  control.Underline = &underline;
  return control;
}
