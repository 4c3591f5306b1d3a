#pragma once

#include <cstdint>
#include <cstring>

namespace engine {

// A float's bit pattern and back, NaN payloads included: the save store keeps floats this way
// so that every value, not only the ones a decimal text can carry, reads back the same.
inline std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float BitsFloat(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace engine
