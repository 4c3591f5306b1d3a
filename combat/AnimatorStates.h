#pragma once

// The values of the animator parameter "State" that the hero's and every enemy's animation
// controllers take; each picks an animation. The art manifest maps the same numbers.

namespace HeroState {
// At rest, hurt (by a blow, on the raised shield, by a mage) and dead.
inline constexpr int kIdle = 0, kHit = 2, kShieldHit = 9, kMageHit = 10, kDead = 3;
// The sword's three swings, which grow with the chain (DamageRules::SwingOf), and the magics.
inline constexpr int kSwordSmall = 1, kSwordMedium = 11, kSwordLarge = 12;
inline constexpr int kYellowMagic = 13, kPurpleMagic = 14;
// The shield raised (and held while it is up), the walk, and the arrival, which is the heal too.
inline constexpr int kShield = 5, kWalk = 7, kArrive = 8, kHeal = kArrive;
}  // namespace HeroState

namespace EnemyState {
// At rest, its three actions, and dead.
inline constexpr int kIdle = 0, kAttack = 1, kHeal = 4, kDefend = 5, kDead = 3;
// The hero's hits: plain, a sword's medium and large swings, one a protection flag reduced, and
// one on a defending enemy, which breaks its guard (as a boss lowering its guard does).
inline constexpr int kHit = 2, kMediumHit = 8, kHeavyHit = 7, kProtectedHit = 9, kGuardBroken = 6;
}  // namespace EnemyState
