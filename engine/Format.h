#pragma once

#include <string>

namespace engine {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double x);
int RoundHalfEvenToInt(double x);

// The default decimal form of a float: the shortest text that reads back as the same float,
// without a trailing ".0" (250 -> "250", 12.5 -> "12.5", 2.0 -> "2").
std::string FloatText(float x);

// Decimal with at least `width` digits, zero-padded ("Line" + Pad(1, 3) -> "Line001").
std::string Pad(int value, int width);

}  // namespace engine
