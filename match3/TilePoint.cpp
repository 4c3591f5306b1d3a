/*
 * Formats a slot's column and row as readable text.
 */
#include "match3/TilePoint.h"

std::string TilePoint::ToString() const {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}
