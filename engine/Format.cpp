#include "engine/Format.h"

#include <charconv>
#include <cmath>

namespace engine {

double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  double lower = std::floor(x);
  double diff = x - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
}

int RoundHalfEvenToInt(double x) {
  return static_cast<int>(RoundHalfEven(x));
}

std::string FloatText(float x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0.0f) return std::signbit(x) ? "-0" : "0";
  char buf[64];
  // Plain decimals in the range where the game's numbers live; the shortest form would write
  // round numbers such as 100000 as "1e+05".
  float magnitude = std::fabs(x);
  auto res = magnitude >= 1e-4f && magnitude < 1e7f
                 ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, x);
  std::string s(buf, res.ptr);
  if (s.find('e') == std::string::npos && s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0')
      s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

std::string Pad(int value, int width) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace engine
