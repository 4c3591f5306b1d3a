#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class GameManager;
namespace engine {
class Text;
}

// What the player sees while drawing and after releasing: the chain's length beside the finger,
// and the rating word as a reward. Looks only; neither changes the board.

// Shows the length of the chain being drawn just above its last tile, which is under the finger;
// its colour says whether the chain would clear (and whether it would leave a bomb).
class ChainCounter : public engine::Behaviour {
 public:
  engine::Ref<GameManager> gameManager;
  engine::Ref<engine::GameObject> badge;  // shown while a chain of two or more is drawn
  engine::Ref<engine::Text> label;
  engine::Vec3 offset{72, 72, 0};  // above and beside the tile, clear of the finger

  void LateUpdate() override;
  const char* TypeName() const override { return "ChainCounter"; }
};

// Gives the rating label the colour of its word and a short pop each time it appears. Placed
// after the label's own behaviour, which decides when it shows.
class RatingPop : public engine::Behaviour {
 public:
  void LateUpdate() override;
  const char* TypeName() const override { return "RatingPop"; }

  // The label's scale `t` seconds after it appeared: up past full size, then settling.
  static float PopScale(float t);

 private:
  bool shown_ = false;
  float since_ = 0;
};
