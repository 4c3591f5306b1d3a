#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Render.h"

// Draws a path as separate straight segments, reusing the segment objects from draw to draw.
class Polyline : public engine::Behaviour {
 public:
  std::string mat;
  int thickness = 4;  // path units before scaling
  engine::Color color = engine::Color::White();
  float scale = 0.001428571f;  // applied to every point and to the width
  std::vector<engine::Vec3> path;
  std::vector<engine::Ref<engine::LineSegment>> lines;
  int total = 0;  // segments in use

  void InitLines();
  void DrawLines();
  void SetVisible(bool on);

  void Start() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Polyline"; }

 private:
  engine::LineSegment* MakeSegment();
};
