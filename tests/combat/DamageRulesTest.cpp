/*
 * Checks the damage arithmetic as plain function calls, without an engine or a battle. Hero chains
 * go through HeroHit, which returns an empty optional for codes that do not attack; enemy blows go
 * through EnemyBlow, which returns the health change, the hero's animation state and two flags.
 * Expected values are written out by hand for a power of 10 in nearly every hero case, so a change
 * to a factor shows up as a wrong number here. The tests share constants but no mutable state, so
 * their order does not matter.
 */
#include "combat/DamageRules.h"

#include <gtest/gtest.h>

#include "board/TileCode.h"
#include "combat/AnimatorStates.h"
#include "engine/Clock.h"
#include "level/LevelData.h"

namespace {

using DamageRules::EnemyGuard;

// The three flags protect against green, yellow and purple, in that order; the name decides which
// colour is resisted.
const EnemyGuard kSoldier{false, false, false, "Soldier"};
const EnemyGuard kDragon{false, false, false, "Dragon"};
const EnemyGuard kGreenProMage{true, false, false, "Mage"};

// Damage is power × tiles², times 1.5 when heavy, then halved for a resisting enemy or cut to a
// fifth for a protected one. Seven heavy tiles against the Dragon give 10 × 49 × 1.5 × 0.5 =
// 367.5. The sound steps up at six and eight tiles in these rows, and protection replaces the hit
// state whatever the size.
TEST(DamageRulesTest, GreenChainsAgainstOrdinaryResistingAndProtectedEnemies) {
  struct Case {
    int tiles;
    bool heavy;
    EnemyGuard enemy;
    float damage;
    int state;
    int sound;
  };
  using namespace EnemyState;
  const Case cases[] = {
      {4, false, kSoldier, 160, kHit, 1},
      {4, false, kDragon, 80, kHit, 1},
      {4, false, kGreenProMage, 32, kProtectedHit, 1},
      {6, true, kSoldier, 540, kMediumHit, 2},
      {6, true, kDragon, 270, kMediumHit, 2},
      {6, true, kGreenProMage, 108, kProtectedHit, 2},
      {8, true, kSoldier, 960, kHeavyHit, 3},
      {7, true, kDragon, 367.5f, kMediumHit, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tiles << " tiles against " << c.enemy.EnemyName);
    auto hit = DamageRules::HeroHit(TileCode::Green, c.tiles, 10, c.heavy, c.enemy);
    // Stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->damage, c.damage);
    EXPECT_EQ(hit->enemyState, c.state);
    EXPECT_EQ(DamageRules::AttackSound(TileCode::Green, c.tiles), c.sound);
  }
}

// Soldier resists purple, Dragon green and Mage yellow, so each colour is tried against its
// resisting name, a neutral name and its own protection flag. Protection gives a fifth, not a
// fifth of a half: 90 becomes 18 and 375 becomes 75.
TEST(DamageRulesTest, EachMagicColourHasItsOwnResistingNameAndFlag) {
  const EnemyGuard mage{false, false, false, "Mage"};
  const EnemyGuard yellowPro{false, true, false, "Dragon"};
  const EnemyGuard purplePro{false, false, true, "Mage"};
  // Dereferences without a check, so pass it attacking codes only.
  auto damage = [](int code, int tiles, bool heavy, const EnemyGuard& e) {
    return DamageRules::HeroHit(code, tiles, 10, heavy, e)->damage;
  };
  EXPECT_FLOAT_EQ(damage(TileCode::Yellow, 3, false, mage), 45);  // 0.5 × 9P
  EXPECT_FLOAT_EQ(damage(TileCode::Yellow, 3, false, kSoldier), 90);
  EXPECT_FLOAT_EQ(damage(TileCode::Yellow, 3, false, yellowPro), 18);
  EXPECT_FLOAT_EQ(damage(TileCode::Purple, 5, true, kSoldier), 187.5f);  // 0.75 × 25P
  EXPECT_FLOAT_EQ(damage(TileCode::Purple, 5, true, purplePro), 75);
  EXPECT_FLOAT_EQ(damage(TileCode::Purple, 5, true, mage), 375);
  // Magic never changes the hit animation or reaches for the larger clips.
  EXPECT_EQ(DamageRules::HeroHit(TileCode::Yellow, 9, 10, true, kSoldier)->enemyState,
            EnemyState::kHit);
  EXPECT_EQ(DamageRules::AttackSound(TileCode::Purple, 9), 1);
}

// The colour the level panel names for each kind is the one colour whose hits it halves.
TEST(DamageRulesTest, EachKindsResistedColourIsTheOneItsHitsAreHalvedIn) {
  for (std::string_view kind : Levels::EnemyNames) {
    SCOPED_TRACE(kind);
    const std::optional<int> resisted = DamageRules::ResistedCode(kind);
    ASSERT_TRUE(resisted);
    const EnemyGuard enemy{false, false, false, kind};
    for (int code : {TileCode::Yellow, TileCode::Green, TileCode::Purple}) {
      // 10 × 3² = 90, the same for all three colours because the chain is not heavy.
      float full = DamageRules::BaseDamage(10, 3);
      EXPECT_FLOAT_EQ(DamageRules::HeroHit(code, 3, 10, false, enemy)->damage,
                      code == *resisted ? full / 2 : full)
          << code;
    }
  }
  EXPECT_FALSE(DamageRules::ResistedCode("Golem"));
}

TEST(DamageRulesTest, NamesOutsideTheThreeAndNonAttackCodes) {
  const EnemyGuard stranger{false, false, false, "Golem"};
  // An unlisted name resists nothing and takes the whole 2 × 3² = 18.
  EXPECT_FLOAT_EQ(DamageRules::HeroHit(TileCode::Green, 3, 2, false, stranger)->damage, 18);
  for (int code : {TileCode::Heal, TileCode::Defence, TileCode::Key, TileCode::TimeBomb})
    EXPECT_FALSE(DamageRules::HeroHit(code, 5, 10, true, kSoldier)) << code;
}

TEST(DamageRulesTest, EnemyBlowWithAndWithoutShield) {
  // The rolled power R goes in whole; the hero's SetHealthDamage adds its Defence afterwards.
  auto open = DamageRules::EnemyBlow(17, false, 0, false, false);
  EXPECT_FLOAT_EQ(*open.healthChange, -17);
  EXPECT_EQ(open.heroState, HeroState::kHit);
  EXPECT_FALSE(open.shieldUsed);

  // A three-tile shield lets a quarter through, 20 / 4 = 5; the five-tile one below leaves
  // healthChange empty rather than 0.
  auto small = DamageRules::EnemyBlow(20, true, 3, false, false);
  EXPECT_FLOAT_EQ(*small.healthChange, -5);
  EXPECT_EQ(small.heroState, HeroState::kShieldHit);
  EXPECT_TRUE(small.shieldUsed);

  auto full = DamageRules::EnemyBlow(20, true, 5, true, true);
  EXPECT_FALSE(full.healthChange);
  EXPECT_EQ(full.heroState, HeroState::kShieldHit);
  EXPECT_FALSE(full.clearsBombHit);  // only a mage's open hit clears it

  EXPECT_EQ(DamageRules::EnemyBlow(10, false, 0, true, false).heroState, HeroState::kMageHit);
  // The last argument says a bomb hit is pending. It turns a mage's open blow into the ordinary
  // hit state and asks the caller to clear the mark; the same flag with a blow that is not a
  // mage's leaves the mark alone.
  auto mageAfterBomb = DamageRules::EnemyBlow(10, false, 0, true, true);
  EXPECT_EQ(mageAfterBomb.heroState, HeroState::kHit);
  EXPECT_TRUE(mageAfterBomb.clearsBombHit);
  EXPECT_FALSE(DamageRules::EnemyBlow(10, false, 0, false, true).clearsBombHit);
}

TEST(DamageRulesTest, HealsOverlaysAndFades) {
  EXPECT_FLOAT_EQ(DamageRules::EnemyHeal(300), 15);
  EXPECT_FLOAT_EQ(DamageRules::LowestRoll(20), 10);
  using DamageRules::Overlay;
  EXPECT_EQ(DamageRules::PreviewOverlay(TileCode::Yellow), Overlay::Yellow);
  EXPECT_EQ(DamageRules::PreviewOverlay(TileCode::Green), Overlay::Green);
  EXPECT_EQ(DamageRules::PreviewOverlay(TileCode::Heal), Overlay::Red);
  EXPECT_EQ(DamageRules::PreviewOverlay(TileCode::Purple), Overlay::Purple);
  EXPECT_EQ(DamageRules::PreviewOverlay(TileCode::Defence), Overlay::Def);
  EXPECT_EQ(DamageRules::PreviewOverlay(TileCode::Key), Overlay::Red);
  // One frame covers a quarter of the way to full. A whole second would overshoot far below 0
  // without the clamp.
  EXPECT_FLOAT_EQ(DamageRules::FadeAlpha(0, true, engine::kFixedStep), 0.25f);
  EXPECT_FLOAT_EQ(DamageRules::FadeAlpha(0.8f, false, 1), 0);  // the fraction is clamped to 1
}

}  // namespace
