#pragma once

#include <array>
#include <cstdint>

#include "engine/Math.h"

namespace engine {

// The one seedable source of game randomness (xoshiro128**): same seed, same battle.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  // The whole generator, so that a stream can be taken up again exactly where it stood.
  using State = std::array<std::uint32_t, 4>;
  State GetState() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  void SetState(const State& state);

  std::uint32_t NextU32();
  // Integer in [a, b): the upper bound is excluded; returns a when b <= a.
  int Range(int a, int b);
  // Float in [a, b]: both ends can come out.
  float Range(float a, float b);
  float Value() { return Range(0.0f, 1.0f); }
  Vec2 InsideUnitCircle();
  Quat Rotation();

 private:
  std::uint32_t s_[4] = {};
};

}  // namespace engine
