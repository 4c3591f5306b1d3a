/*
 * Produces a repeatable stream of 32-bit draws from four state words and shapes them into
 * integers, floats, points and rotations. Each helper advances the same state, so adding, dropping
 * or reordering calls changes the results that follow.
 */
#include "engine/Random.h"

#include <cmath>

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must stay within 1 to 31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::SetState(const State& state) {
  for (int i = 0; i < 4; ++i)
    s_[i] = state[i];
  // An all-zero state would yield 0 forever, as xor and rotation cannot leave it.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

void Random::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
  std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widened before subtracting, because b - a can overflow an int. For Range(0, 10), a draw of
  // 2^31 gives (2^31 * 10) >> 32 = 5.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Multiply-shift keeps the draw unbiased enough for spans far below 2^32.
  std::uint64_t r = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(a + static_cast<std::int64_t>(r));
}

float Random::Range(float a, float b) {
  // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
  float u = static_cast<float>(NextU32() >> 8) / 16777215.0f;
  float v = a + (b - a) * u;
  // Rounding in a + (b - a) can miss b, so the top draw returns b itself.
  return u >= 1.0f ? b : v;
}

// Draws points in the square until one lands in the circle, so the number of draws used varies.
Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

Quat Random::Rotation() {
  // Uniform over the sphere of unit quaternions.
  float u1 = Value(), u2 = Value(), u3 = Value();
  const float twoPi = 6.28318530717958f;
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return Quat::Normalize({a * std::sin(twoPi * u2), a * std::cos(twoPi * u2),
                          b * std::sin(twoPi * u3), b * std::cos(twoPi * u3)});
}

}  // namespace engine
