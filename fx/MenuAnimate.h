#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

// The menu character: idles, and answers each menu button with a short gesture of its own.
// Playing restarts the skeletal animation on the same object from its beginning.
class MenuAnimate : public engine::Behaviour {
 public:
  static constexpr std::string_view kIdle = "idel";  // the animation's name in the art
  static constexpr double kFirstIdleDelay = 2.5;     // seconds after the object first runs
  static constexpr double kGestureSeconds = 0.15;

  // A menu button calls it with its own name; names without a gesture do nothing.
  void PlayAnim(std::string_view BTNname);
  // The gesture for a button name, or empty.
  static std::string_view GestureFor(std::string_view BTNname);

  void Start() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "MenuAnimate"; }

 private:
  void Play(std::string_view animation);
  engine::Routine FirstIdle();
  engine::Routine ResetAnim();
};
