#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"

// Scrolls a backdrop layer for ever: once it has slid past the left end it jumps back to where
// it began, so a layer twice the screen's width seems endless.
class SpriteScroller : public engine::Behaviour {
 public:
  engine::Vec3 speed{-10, 0, 0};       // units per second, in the parent's space
  engine::Vec3 oldPosition{};          // where the layer began
  engine::Ref<engine::GameObject> tf;  // the layer moved; its own object unless set

  static constexpr float kJumpBackBelowX = -3200;

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "SpriteScroller"; }
};
