#pragma once

#include <string>

#include "engine/Math.h"

// The board objectives' rules as plain values and functions; the controller sequences them.
namespace ObjectiveRules {

struct RowSpan {
  int first, last;  // both included
};

// Placement draws a number per column and pass; the column takes its key or bomb on this one.
inline constexpr int kChanceHit = 5;
inline constexpr int kKeyChance = 10;      // one column in ten per pass
inline constexpr RowSpan kKeyRows{1, 5};   // never the bottom row, where keys are collected
inline constexpr int kBombChance = 20;     // one column in twenty per pass
inline constexpr RowSpan kBombRows{3, 5};  // high enough to count down a while
inline constexpr RowSpan kTapBombRows{1, 4};
inline constexpr int kDirectionBombChain = 5;  // a chain this long leaves a direction bomb

// The positions a rebuild puts keys and bombs back to are compared this close (squared).
bool SamePlace(engine::Vec3 a, engine::Vec3 b);

// The one objective counter a level shows: a level with keys and bombs shows the keys'.
enum class Counter { None, Keys, Bombs };
Counter ShownCounter(bool haveKeys, bool haveBombs);

// "1/3": done of needed.
std::string CounterText(int done, int needed);

// Done after a rebuild: whatever is open and not on the board any more counts as done.
int DoneAfterRestore(int done, int needed, int onBoard);

// The direction bomb's zig-zag row: tiles whose rounded height lies from the bomb's rounded
// height up to `dif` above it (the half-row step between neighbouring columns).
bool InDirectionRow(float bombHeight, float tileHeight, float dif);

}  // namespace ObjectiveRules
