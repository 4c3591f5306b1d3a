#pragma once

#include <cstddef>

namespace engine {

class Engine;

// Moves, scales, rotations and colour changes over scaled game time.
class TweenManager {
 public:
  explicit TweenManager(Engine& engine) : engine_(engine) {}
  void Advance(float dt);
  std::size_t ActiveCount() const { return 0; }

 private:
  Engine& engine_;
};

}  // namespace engine
