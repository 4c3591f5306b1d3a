#include "engine/Format.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

namespace {

// The fewest significant digits that read back as `magnitude` (positive, finite), and the
// decimal exponent of the first: the same digits for every build, whatever its library has.
void ShortestDigits(float magnitude, std::string& digits, int& exponent) {
  char text[32];
  // Nine significant digits always read back as the same float.
  for (int precision = 0; precision <= 8; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(magnitude));
    if (std::strtof(text, nullptr) == magnitude) break;
  }
  digits.clear();
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits += *p;  // skips the decimal point, whatever the locale
  }
  exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
}

std::string Fixed(float magnitude, const std::string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  if (exponent >= count - 1) {
    // A whole number is written exactly: as long as the shortest digits padded with zeros, and
    // nearer to the value.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(magnitude));
    return text;
  }
  if (exponent >= 0) return digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  return "0." + std::string(-exponent - 1, '0') + digits;
}

std::string Scientific(const std::string& digits, int exponent) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  const int size = std::abs(exponent);
  if (size < 10) text += '0';
  return text + std::to_string(size);
}

}  // namespace

std::string FloatText(float x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0.0f) return std::signbit(x) ? "-0" : "0";
  const float magnitude = std::fabs(x);
  // Whole numbers are most of what is shown (health, coins), every frame: the same digits,
  // without the search for the shortest form.
  if (magnitude < 1e7f && x == std::trunc(x)) return std::to_string(static_cast<long>(x));
  std::string digits;
  int exponent = 0;
  ShortestDigits(magnitude, digits, exponent);
  std::string text;
  // Plain decimals in the range where the game's numbers live; elsewhere the shorter of the
  // two forms, plain on a tie. The shortest form alone would write 100000 as "1e+05".
  if (magnitude >= 1e-4f && magnitude < 1e7f) {
    text = Fixed(magnitude, digits, exponent);
  } else {
    std::string fixed = Fixed(magnitude, digits, exponent);
    std::string scientific = Scientific(digits, exponent);
    text = fixed.size() <= scientific.size() ? fixed : scientific;
  }
  return x < 0 ? "-" + text : text;
}

namespace {

template <class Real>
bool ParseRealText(std::string_view text, Real& out, Real (*convert)(const char*, char**)) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+')
    return false;
  std::string copy(text);  // the C functions need the terminating zero
  if (copy.find_first_of("xXpP") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  Real value = convert(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  out = value;
  return true;
}

}  // namespace

bool ParseReal(std::string_view text, double& out) {
  return ParseRealText<double>(text, out, std::strtod);
}

bool ParseReal(std::string_view text, float& out) {
  return ParseRealText<float>(text, out, std::strtof);
}

std::string Pad(int value, int width) {
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace engine
