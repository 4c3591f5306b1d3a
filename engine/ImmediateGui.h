#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Engine;
class GameObject;

// A rectangle of the immediate-mode layer: logical pixels from the top-left corner, y downwards.
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  // Left and top edges inside, right and bottom edges outside.
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
};

struct GuiEvent {
  enum class Type { MouseDown, MouseUp, MouseMove };
  Type type;
  Vec2 position;  // top-left origin, y downwards
};

// Controls drawn anew in every pass: behaviours call Button() from their OnGUI, once per frame.
// The buttons become overlay objects above every canvas, so the front end draws them like any
// other picture; they take no part in the hit test.
class ImmediateGui {
 public:
  explicit ImmediateGui(Engine& engine) : engine_(engine) {}

  // Draws the button in this pass; true in the pass in which a press that began on it ends on
  // it.
  bool Button(GuiRect rect, std::string_view label);
  // This pass's pointer events, in order.
  const std::vector<GuiEvent>& Events() const { return events_; }

  // One pass: the frame's events, every behaviour's OnGUI, then the overlay follows the buttons.
  void RunPass();
  int ButtonCount() const { return static_cast<int>(drawn_.size()); }

  static constexpr int kSortingOrder = 900;  // above the scenes, below the house adverts

 private:
  struct Drawn {
    GuiRect rect;
    std::string label;
  };
  void CollectEvents();
  void UpdateOverlay();
  GameObject& Overlay();

  Engine& engine_;
  std::vector<GuiEvent> events_;
  std::vector<Drawn> drawn_;
  std::uint64_t hot_ = 0;  // the control a press began on, 0 for none
  Ref<GameObject> overlay_;
  std::vector<Ref<GameObject>> pool_;
};

}  // namespace engine
