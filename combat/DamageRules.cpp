/*
 * Works out what a hit does in either direction from plain arguments, keeping nothing between
 * calls. A hero hit first looks up the guard for its colour, then scales the squared chain length
 * by heaviness and by either protection or a name match. The enemy's blow depends on the hero's
 * shield and its tile count instead. Choosing and fading the overlays shares nothing with the
 * damage path.
 */
#include "combat/DamageRules.h"

#include <algorithm>

#include "board/TileCode.h"

namespace DamageRules {

namespace {

constexpr float kProtectionDivisor = 5;
constexpr float kResisted = 0.5f;
constexpr float kHeavy = 1.5f;
constexpr float kOverlayFadeRate = 15;

struct ColourGuard {
  bool isProtected;
  std::string_view resistingName;
};

// A code without a guard gives nullopt, which HeroHit passes on, so such a chain brings neither
// damage nor an enemy state.
std::optional<ColourGuard> GuardAgainst(int code, const EnemyGuard& enemy) {
  switch (code) {
    case TileCode::Green:
      return ColourGuard{enemy.GreenPro, "Dragon"};
    case TileCode::Yellow:
      return ColourGuard{enemy.YellowPro, "Mage"};
    case TileCode::Purple:
      return ColourGuard{enemy.PurplePro, "Soldier"};
    default:
      return std::nullopt;
  }
}

int UnprotectedState(int code, int tiles) {
  // The limits of 4 and 7 tiles are the same as in AttackSound, so pose and clip change at the
  // same chain lengths; change them together.
  if (code != TileCode::Green || tiles <= 4) return 2;
  return tiles <= 7 ? 8 : 7;
}

}  // namespace

float BaseDamage(float attackPower, int tiles) {
  int square = tiles * tiles;
  return attackPower * static_cast<float>(square);
}

std::optional<Landing> HeroHit(int code, int tiles, float attackPower, bool heavy,
                               const EnemyGuard& enemy) {
  auto guard = GuardAgainst(code, enemy);
  if (!guard) return std::nullopt;
  float d = BaseDamage(attackPower, tiles);
  float scale = heavy ? kHeavy : 1.0f;
  // Protection returns early, so a name match never halves the hit as well. With power 10, 5 tiles
  // and a heavy hit, the base of 250 becomes 75 here, against 187.5 for a resisting enemy.
  if (guard->isProtected) return Landing{scale * d / kProtectionDivisor, 9};
  float resisted = enemy.EnemyName == guard->resistingName ? kResisted : 1.0f;
  return Landing{scale * resisted * d, UnprotectedState(code, tiles)};
}

int AttackSound(int code, int tiles) {
  if (code != TileCode::Green || tiles <= 4) return 1;
  return tiles <= 7 ? 2 : 3;
}

BlowOnHero EnemyBlow(float rolledPower, bool shieldUp, int defenceTileCount, bool enemyIsMage,
                     bool bombHitPending) {
  BlowOnHero blow;
  if (shieldUp) {
    // With up to 4 tiles a roll of 20 still costs 5; with more, healthChange stays empty and the
    // caller skips the health change.
    if (defenceTileCount <= 4) blow.healthChange = -0.25f * rolledPower;
    blow.heroState = 9;
    blow.shieldUsed = true;
    return blow;
  }
  blow.healthChange = -rolledPower;
  if (enemyIsMage) {
    blow.heroState = bombHitPending ? 2 : 10;
    blow.clearsBombHit = bombHitPending;
  }
  return blow;
}

Overlay PreviewOverlay(int currentType) {
  switch (currentType) {
    case TileCode::Yellow:
      return Overlay::Yellow;
    case TileCode::Green:
      return Overlay::Green;
    case TileCode::Purple:
      return Overlay::Purple;
    case TileCode::Defence:
      return Overlay::Def;
    default:
      return Overlay::Red;
  }
}

float FadeAlpha(float alpha, bool shown, float frameSeconds) {
  float target = shown ? 1.0f : 0.0f;
  // The clamp stops a long frame from overshooting: 0.02 s closes 0.3 of the gap, and from 1/15 s
  // on the alpha lands on its target.
  return alpha + (target - alpha) * std::clamp(kOverlayFadeRate * frameSeconds, 0.0f, 1.0f);
}

}  // namespace DamageRules
