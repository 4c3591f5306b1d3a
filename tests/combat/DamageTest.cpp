/*
 * Plays whole chains in a running battle and checks what reaches the enemy, the hero, the
 * animators and the sound log. BattleFixture supplies the battle: StartBattle takes each enemy's
 * name, waiting turns, health and power, PlayChain makes a move, and Seconds or Frames let the
 * game run until its delayed effects land. Checks therefore depend on waiting long enough, and a
 * second chain follows WaitForBoard.
 */
#include <gtest/gtest.h>

#include "board/TileCode.h"
#include "tests/combat/BattleFixture.h"

namespace {

// One row: the enemy and its green protection, the chain length, then the damage, animator state
// and attack clip expected from it.
struct ChainCase {
  const char* enemy;
  bool greenPro;
  int tiles;
  float damage;
  int state;
  const char* sound;
};

class HeroHitTest : public BattleFixture, public testing::WithParamInterface<ChainCase> {};

TEST_P(HeroHitTest, AGreenChainHitsWithItsDamageStateAndSound) {
  const ChainCase& c = GetParam();
  StartBattle({{c.enemy, 5, 2000, 20}});
  Enemy().GreenPro = c.greenPro;
  PlayChain(TileCode::Green, c.tiles);
  // The two waits bracket the landing: nothing yet at 0.55 s, everything by 0.65 s.
  Seconds(0.55);
  EXPECT_EQ(Enemy().Health, 2000) << "the hit lands 0.6 s after the release";
  Seconds(0.1);
  EXPECT_FLOAT_EQ(Enemy().Health, 2000 - c.damage);
  EXPECT_EQ(EnemyAnimState(), c.state);
  EXPECT_EQ(Plays(c.sound), 1);
  EXPECT_EQ(Plays("EnemyHit"), 1);
  EXPECT_EQ(gm->EdamageCount, 0);
  EXPECT_TRUE(camera->IsShaking);
}

INSTANTIATE_TEST_SUITE_P(PowerTen, HeroHitTest,
                         testing::Values(ChainCase{"Soldier", false, 4, 160, 2, "Attack01"},
                                         ChainCase{"Dragon", false, 4, 80, 2, "Attack01"},
                                         ChainCase{"Soldier", true, 4, 32, 9, "Attack01"},
                                         ChainCase{"Soldier", false, 6, 540, 8, "Attack02"},
                                         ChainCase{"Dragon", false, 6, 270, 8, "Attack02"},
                                         ChainCase{"Soldier", true, 6, 108, 9, "Attack02"},
                                         ChainCase{"Mage", false, 8, 960, 7, "Attack03"}));

class DamageTest : public BattleFixture {};

// Yellow and purple blows both meet the shield, each with one cover sound and no loss of health.
// Once the collected keys reach the three needed, a single frame sets KeysOK and the same yellow
// chain takes its full 10 × 3² = 90.
TEST_F(DamageTest, TheEnemyShieldTakesEveryBlowWhileTheObjectiveIsOpen) {
  StartBattle({{"Soldier", 5, 2000, 20}});
  gm->HaveKey = true;
  gm->NeededKeys = 3;
  gm->KeysOK = gm->TimeBombsOK = false;
  PlayChain(TileCode::Yellow, 3);
  Seconds(0.6);
  WaitForBoard();
  PlayChain(TileCode::Purple, 6);
  Seconds(1.1);
  EXPECT_EQ(Enemy().Health, 2000);
  EXPECT_EQ(Plays("DefCoverSFX"), 2);
  gm->CollectedKeys = 3;  // the last key reaches the bottom
  Frames(1);
  EXPECT_TRUE(gm->KeysOK);
  WaitForBoard();
  PlayChain(TileCode::Yellow, 3);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(Enemy().Health, 2000 - 90);
}

// The flag is spent by the first chain, which breaks the guard instead of hurting; the second,
// equal chain then lands its 90.
TEST_F(DamageTest, ADefendingEnemyAbsorbsExactlyOneAttack) {
  StartBattle({{"Soldier", 5, 2000, 20}});
  gm->IsEnemyDeffence = true;
  PlayChain(TileCode::Green, 3);
  Seconds(0.7);
  EXPECT_EQ(Enemy().Health, 2000);
  EXPECT_EQ(EnemyAnimState(), EnemyState::kGuardBroken);
  EXPECT_EQ(Plays("EnemyDef"), 1);
  EXPECT_FALSE(gm->IsEnemyDeffence);
  WaitForBoard();
  PlayChain(TileCode::Green, 3);
  Seconds(0.7);
  EXPECT_FLOAT_EQ(Enemy().Health, 2000 - 90);
}

// The enemy's blow against the hero's Defence 3, with no shield, a shield of three tiles and
// one of five: R is rolled in [10, 20] and the change is 3 - R, 3 - R / 4, or nothing.
TEST_F(DamageTest, EnemyBlowRangesAgainstNoShieldASmallShieldAndAFullShield) {
  StartBattle({{"Soldier", 1, 5000, 20}});
  struct Case {
    int shieldTiles;
    float low, high;
  };
  // With R from 10 to 20, no shield gives 3 - 20 = -17 up to 3 - 10 = -7. Three tiles give 3 - 5 =
  // -2 up to 3 - 2.5 = 0.5, so a weak blow can leave the hero slightly better off.
  for (Case c : {Case{0, -17, -7}, Case{3, -2, 0.5f}, Case{5, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "shield of " << c.shieldTiles);
    // The power is rolled anew each turn, so several turns sample the range.
    for (int turn = 0; turn < 6; ++turn) {
      WaitForBoard();
      hero->Health = 100;
      // A roll is at least 10, so a negative value marks that the blow has not landed yet; the
      // loop below watches for it to change.
      gm->RandomAttackPower = -1;
      // The enemy waits one turn, so a single defence chain already hands the turn over. Without a
      // shield the turn is ended directly.
      if (c.shieldTiles > 0)
        PlayChain(TileCode::Defence, c.shieldTiles);
      else
        gm->BasePlayerTurns = 0;
      // The blow lands 2.5 s into the enemy turn; the frame it lands in shows its animation.
      for (int f = 0; f < 200 && gm->RandomAttackPower < 0; ++f)
        Frames(1);
      float change = hero->Health - 100;
      EXPECT_GE(change, c.low);
      EXPECT_LE(change, c.high);
      EXPECT_GE(gm->RandomAttackPower, 10);
      EXPECT_LE(gm->RandomAttackPower, 20);
      float r = gm->RandomAttackPower;
      float expected = c.shieldTiles == 0 ? 3 - r : c.shieldTiles < 5 ? 3 - r / 4 : 0;
      EXPECT_NEAR(change, expected, 1e-4f);
      // One blow uses the shield up, whatever its size.
      EXPECT_FALSE(gm->IsDefence);
      EXPECT_EQ(HeroAnimState(), c.shieldTiles > 0 ? HeroState::kShieldHit : HeroState::kHit);
      Seconds(1.5);
    }
  }
}

TEST_F(DamageTest, MatchFivePreviewLightsTheOverlayAndAHeavyHitPutsItOut) {
  StartBattle({{"Soldier", 5, 5000, 20}});
  engine::GameObject& green = engine.CreateObject("SPGreen");
  auto& overlay = green.AddComponent<engine::SpriteRenderer>();
  overlay.color.a = 0;
  gm->SpecialEffect = &green;
  gm->Match5SFX = engine.Audio().LoadClip("Sounds/Match5SFX");
  // A board with no chains of its own leaves the five green tiles as the one chain on offer.
  FillWithoutChains();
  std::vector<BoardRules::Cell> cells = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  for (auto cell : cells)
    SetCode(cell.x, cell.y, TileCode::Green);
  gm->CurrentType = TileCode::Green;
  // The chain is held, not released, so the overlay and its sound come from the preview alone.
  Offer(cells);
  Seconds(0.5);
  EXPECT_TRUE(gm->GreenActive);
  EXPECT_GT(overlay.color.a, 0.99f);
  EXPECT_EQ(Plays("Match5SFX"), 1);
  Release();
  Seconds(0.6 + 1.2 + 0.05);  // the heavy hit, then its overlay goes out 1.2 s later
  EXPECT_FALSE(gm->GreenActive);
  // The flag drops first and the alpha follows, so the fade needs its own wait.
  Seconds(0.5);
  EXPECT_LT(overlay.color.a, 0.01f);
  EXPECT_EQ(Plays("Match5SFX"), 1);
}

// Each tile gives 14: a share of 10 from the 250 in tempHealth plus the Defence of 4. The potion
// sounds once for the chain, not once per tile.
TEST_F(DamageTest, HealChainsAddTheRoundedShareAndTheDefencePerTile) {
  StartBattle({{"Soldier", 5, 5000, 20}});
  PcControl::tempHealth = 250;
  hero->Defence = 4;
  hero->Health = 100;
  PlayChain(TileCode::Heal, 5);
  EXPECT_FLOAT_EQ(hero->Health, 100 + 5 * 14);
  EXPECT_EQ(Plays("Potion"), 1);
}

}  // namespace
