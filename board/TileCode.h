#pragma once

#include <array>
#include <string_view>

#include "combat/AnimatorStates.h"

// The battle board's tile type codes: the one table every subsystem uses.
namespace TileCode {

inline constexpr int Yellow = 0;
inline constexpr int Green = 1;
inline constexpr int Heal = 2;
inline constexpr int Purple = 3;
inline constexpr int Defence = 4;
inline constexpr int Key = 5;
inline constexpr int TapBomb = 6;
inline constexpr int FirstPrize = 7;  // 7..11: colour prize of colour code - 7
inline constexpr int LastPrize = 11;
inline constexpr int DirectionBomb = 12;
inline constexpr int TimeBomb = 13;

inline constexpr int Count = 14;       // pictures needed per tile: one per code
inline constexpr int RandomKinds = 5;  // random fill draws 0..4, the kinds below

// What a chain of each random kind does, in code order.
struct Kind {
  int code;
  std::string_view name;        // as the player reads it
  std::string_view choiceSkin;  // the chain marker's skin on a tile of this kind
  int attackState;              // the hero's "State" for an attack chain; 0 (idle): no attack
  double hitDelay;              // seconds from an attack chain to its hit on the enemy
};
inline constexpr std::array<Kind, RandomKinds> Kinds = {{
    {Yellow, "yellow", "3", HeroState::kYellowMagic, 0.5},
    // Longer sword chains swing harder: DamageRules::SwingOf.
    {Green, "green", "5", HeroState::kSwordSmall, 0.6},
    {Heal, "heal", "2", HeroState::kIdle, 0},
    {Purple, "purple", "4", HeroState::kPurpleMagic, 1.0},
    {Defence, "defence", "1", HeroState::kIdle, 0},
}};
static_assert(
    [] {
      for (int i = 0; i < RandomKinds; ++i)
        if (Kinds[i].code != i) return false;
      return true;
    }(),
    "Kinds is indexed by code");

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
// A key or a time bomb: a piece of a board objective.
constexpr bool IsObjectivePiece(int code) {
  return code == Key || code == TimeBomb;
}
constexpr bool IsPrize(int code) {
  return code >= FirstPrize && code <= LastPrize;
}
constexpr int PrizeColour(int code) {
  return code - FirstPrize;
}
// The facts of a random kind; nothing for special codes.
constexpr const Kind* KindOf(int code) {
  return IsColour(code) ? &Kinds[code] : nullptr;
}

}  // namespace TileCode
