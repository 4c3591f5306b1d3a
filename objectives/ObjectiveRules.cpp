/*
 * Stateless functions that compare positions and work out counts for the board's objectives.
 */
#include "objectives/ObjectiveRules.h"

#include <algorithm>

#include "engine/Format.h"

namespace ObjectiveRules {

bool SamePlace(engine::Vec3 a, engine::Vec3 b) {
  return (a - b).SqrMagnitude() < 1e-10f;
}

Counter ShownCounter(bool haveKeys, bool haveBombs) {
  if (haveKeys) return Counter::Keys;
  return haveBombs ? Counter::Bombs : Counter::None;
}

std::string CounterText(int done, int needed) {
  return std::to_string(done) + "/" + std::to_string(needed);
}

int DoneAfterRestore(int done, int needed, int onBoard) {
  // With 1 of 3 done and 1 on the board, max(1, 2) gives 2; the count never goes down.
  return std::max(done, needed - onBoard);
}

bool InDirectionRow(float bombHeight, float tileHeight, float dif) {
  // Rounding first keeps a small position error from dropping a tile at the row's edge.
  const double a = engine::RoundHalfEven(bombHeight);
  const double y = engine::RoundHalfEven(tileHeight);
  return a <= y && y <= a + dif;
}

}  // namespace ObjectiveRules
