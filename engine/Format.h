#pragma once

#include <string>
#include <string_view>

namespace engine {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double x);
int RoundHalfEvenToInt(double x);

// The default decimal form of a float: the shortest text that reads back as the same float,
// without a trailing ".0" (250 -> "250", 12.5 -> "12.5", 2.0 -> "2").
std::string FloatText(float x);

// A whole text read as a decimal number, as the standard's from_chars reads it: no leading
// space or '+', no hexadecimal, nothing left over, nothing out of range. False leaves `out` as it
// was. The same in every build, whatever its library has.
[[nodiscard]] bool ParseReal(std::string_view text, double& out);
[[nodiscard]] bool ParseReal(std::string_view text, float& out);

// Decimal with at least `width` digits, zero-padded ("Line" + Pad(1, 3) -> "Line001").
std::string Pad(int value, int width);

}  // namespace engine
