#pragma once

#include <array>
#include <string>

#include "engine/Behaviour.h"
#include "level/Rewards.h"

namespace engine {
class Image;
}

// The stars a win would pay at this moment, shown beside the battle's counters: the controller's
// own rating, the one the win pays, so it drops with the very move that passes a limit. Filled
// and empty stars are two pictures of different shape, readable without colour.
class StarRating : public engine::Behaviour {
 public:
  engine::GameObject* battleController = nullptr;
  engine::GameObject* stars = nullptr;  // hidden until the level start has run
  std::array<engine::Image*, Rewards::kMaxStars> Stars{};
  std::string Filled;
  std::string Empty;

  // After every Update, so the rating counts this frame's move.
  void LateUpdate() override;
  int Shown() const { return shown_; }

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "StarRating"; }

 private:
  int shown_ = 0;  // 0 while hidden
};
