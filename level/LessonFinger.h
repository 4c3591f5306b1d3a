#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

// The lesson's pointing finger: it presses on the first tile of the chain to draw, slides from
// tile to tile, rests on the last and starts again, on game time, for as long as it is shown.
class LessonFinger : public engine::Behaviour {
 public:
  std::vector<engine::Vec3> path;  // world positions, in drawing order
  float secondsPerTile = 0.45f;
  float restSeconds = 0.5f;  // on the first and on the last tile
  float pressedScale = 0.85f;

  // Starts tracing these points from the first.
  void Trace(std::vector<engine::Vec3> points);
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "LessonFinger"; }

 private:
  void Place(float t);
  float clock_ = 0;
};

// Marks a control that moves a lesson on (closes a panel, skips a step): the bot presses it as a
// player would.
class LessonControl : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "LessonControl"; }
};
