/*
 * Turns chain lengths, attack powers and guards into damage, animation states and sounds, without
 * touching any game object. A hero's hit takes the squared chain length times the power, then
 * scales it by weight and by the enemy's protection or resistance. The enemy's blow goes through
 * the shield first, and only an unshielded hero shows the mage and bomb reactions.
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

std::string_view ResistingName(int code) {
  for (const Resistance& r : kResistances)
    if (r.code == code) return r.enemyName;
  return {};
}

// Only the three attack colours have a guard; the empty result for other codes is what makes
// HeroHit return nothing.
std::optional<ColourGuard> GuardAgainst(int code, const EnemyGuard& enemy) {
  switch (code) {
    case TileCode::Green:
      return ColourGuard{enemy.GreenPro, ResistingName(code)};
    case TileCode::Yellow:
      return ColourGuard{enemy.YellowPro, ResistingName(code)};
    case TileCode::Purple:
      return ColourGuard{enemy.PurplePro, ResistingName(code)};
    default:
      return std::nullopt;
  }
}

// Ordered small, medium, large, since SwingOf picks by index.
constexpr Swing kSwings[] = {{HeroState::kSwordSmall, EnemyState::kHit, 1},
                             {HeroState::kSwordMedium, EnemyState::kMediumHit, 2},
                             {HeroState::kSwordLarge, EnemyState::kHeavyHit, 3}};

int UnprotectedState(int code, int tiles) {
  return code == TileCode::Green ? SwingOf(tiles).enemyState : EnemyState::kHit;
}

}  // namespace

std::optional<int> ResistedCode(std::string_view enemyName) {
  for (const Resistance& r : kResistances)
    if (r.enemyName == enemyName) return r.code;
  return std::nullopt;
}

const Swing& SwingOf(int tiles) {
  return kSwings[tiles <= 4 ? 0 : tiles <= 7 ? 1 : 2];
}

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
  // Protection returns before resistance is looked at, so the two never multiply. With power 2 and
  // a heavy chain of 5, the base is 50 and the hit 75; protected it is 15, resisted 37.5.
  if (guard->isProtected) return Landing{scale * d / kProtectionDivisor, EnemyState::kProtectedHit};
  float resisted = enemy.EnemyName == guard->resistingName ? kResisted : 1.0f;
  return Landing{scale * resisted * d, UnprotectedState(code, tiles), resisted != 1.0f};
}

int AttackSound(int code, int tiles) {
  return code == TileCode::Green ? SwingOf(tiles).attackSound : 1;
}

BlowOnHero EnemyBlow(float rolledPower, bool shieldUp, int defenceTileCount, bool enemyIsMage,
                     bool bombHitPending) {
  BlowOnHero blow;
  if (shieldUp) {
    // Four tiles against a roll of 20 give -5; five tiles leave healthChange empty.
    if (!ShieldTakesWholeBlow(defenceTileCount)) blow.healthChange = -kShieldLeak * rolledPower;
    blow.heroState = HeroState::kShieldHit;
    blow.shieldUsed = true;
    return blow;
  }
  blow.healthChange = -rolledPower;
  if (enemyIsMage) {
    blow.heroState = bombHitPending ? HeroState::kHit : HeroState::kMageHit;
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
  // Closes a share of the gap, a quarter at 60 frames a second; the clamp stops a long frame from
  // passing the target.
  return alpha + (target - alpha) * std::clamp(kOverlayFadeRate * frameSeconds, 0.0f, 1.0f);
}

}  // namespace DamageRules
