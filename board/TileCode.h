#pragma once

// The battle board's tile type codes: the one table every subsystem uses.
namespace TileCode {

inline constexpr int Yellow = 0;   // attack, enemy hit 0.5 s later
inline constexpr int Green = 1;    // sword attack, hit 0.6 s later
inline constexpr int Heal = 2;     // heals the hero
inline constexpr int Purple = 3;   // magic attack, hit 1.0 s later
inline constexpr int Defence = 4;  // raises the hero's shield
inline constexpr int Key = 5;
inline constexpr int TapBomb = 6;
inline constexpr int FirstPrize = 7;  // 7..11: colour prize of colour code - 7
inline constexpr int LastPrize = 11;
inline constexpr int DirectionBomb = 12;
inline constexpr int TimeBomb = 13;

inline constexpr int Count = 14;       // pictures needed per tile: one per code
inline constexpr int RandomKinds = 5;  // random fill draws 0..4

constexpr bool IsValid(int code) {
  return code >= 0 && code < Count;
}
// Codes above the random kinds mark special tiles, which pulse.
constexpr bool IsSpecial(int code) {
  return code >= RandomKinds;
}
constexpr bool IsColour(int code) {
  return code >= 0 && code < RandomKinds;
}
constexpr bool IsPrize(int code) {
  return code >= FirstPrize && code <= LastPrize;
}
constexpr int PrizeColour(int code) {
  return code - FirstPrize;
}

}  // namespace TileCode
