#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The "Vibration" switch on a settings panel: one button whose word says the state, lit when on
// and dimmed when off, so it reads without colour. A device without a motor shows, in its
// place, that there is none, rather than a switch that would change nothing.
class VibrationSwitch : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Toggle;  // the switch's button
  engine::Ref<engine::Image> Face;
  engine::Ref<engine::Text> Caption;
  engine::Ref<engine::GameObject> Missing;  // "Not on this device"

  void Start() override;
  // Turns it on when off and off when on; nothing without a motor.
  void Flip();

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "VibrationSwitch"; }

 private:
  void Show();
};
