#pragma once

#include <array>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "level/GameSpeed.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The game speed on a settings panel: one button per choice. The chosen one is lit and
// underlined, the others dimmed, so the choice reads without colour.
class GameSpeedControl : public engine::Behaviour {
 public:
  // In the order of GameSpeed::kChoices.
  std::array<engine::Ref<engine::Image>, GameSpeed::kChoices.size()> Buttons;
  std::array<engine::Ref<engine::Text>, GameSpeed::kChoices.size()> Captions;
  engine::Ref<engine::GameObject> Underline;

  void Start() override;
  // Keeps the choice and shows it; a value that is not a choice changes nothing.
  void Choose(int speed);
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "GameSpeedControl"; }

 private:
  void Show();
};
