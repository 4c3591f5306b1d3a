#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Scrollbar;
class Slider;
}  // namespace engine

// Moves a content object along `travel` as its scroll bar goes from 0 to 1, and turns drags
// anywhere on its own object into scroll bar moves, so the map follows the finger. The content
// follows every move of the bar at once: whatever reads a child's place in the same frame (the
// map's arrival at its anchor, the hit test) finds it where the bar says.
class ScrollContent : public engine::Behaviour {
 public:
  engine::Scrollbar* bar = nullptr;
  engine::GameObject* content = nullptr;
  engine::Vec3 origin;  // content's place at 0
  engine::Vec2 travel;  // content's move from 0 to 1

  void Start() override;
  std::uint32_t PointerHandlers() const override { return engine::kAnyDrag; }
  void OnDrag(const engine::PointerEvent& e) override;
  const char* TypeName() const override { return "ScrollContent"; }

 private:
  void Follow();
};

// Shows a slider's value as the fill of a picture.
class SliderFill : public engine::Behaviour {
 public:
  engine::Slider* slider = nullptr;
  engine::Image* fill = nullptr;
  void LateUpdate() override;
  const char* TypeName() const override { return "SliderFill"; }
};

// A picture named only once its object comes within a screen's height of the view: the map's
// environments are screen-sized pictures, and those of a stretch the player never scrolls to
// are never made.
class NearPicture : public engine::Behaviour {
 public:
  engine::Image* image = nullptr;
  std::string sprite;
  void LateUpdate() override;
  const char* TypeName() const override { return "NearPicture"; }
};
