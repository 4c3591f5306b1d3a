/*
 * Follows turns passing between player and enemy: the timetable of an enemy turn, pausing, the
 * rage bar and counter, a boss's rolled actions and the walk to the next enemy. Setting
 * BasePlayerTurns to 0 ends the player's turn without a chain, and the next frame sees it. Watch
 * then steps frame by frame and records when each stage first held, and ExpectAt compares those
 * times with the timetable. Times are game seconds, so a pause does not shift them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "board/TileCode.h"
#include "engine/Clock.h"
#include "tests/combat/BattleFixture.h"

namespace {

// Moments keeps the first time a condition held and ignores later ones, so flags that flip back
// and forth still give one time each.
class TurnLoopTest : public BattleFixture {
 protected:
  // Game seconds after `start` at which each watched condition first held.
  struct Moments {
    std::map<std::string, double> at;
    void Note(const std::string& what, bool holds, double t) {
      if (holds && !at.count(what)) at[what] = t;
    }
  };

  // Steps frames for `seconds` of game time, noting the enemy turn's steps as they happen.
  void Watch(Moments& m, double start, double seconds) {
    // Taken afresh on each call, so a watch split in two compares with the health at the start of
    // its own part.
    float health = hero->Health;
    bool lockSeen = false;
    double end = Now() + seconds;
    // The small margin keeps rounding in the summed time from adding one more frame.
    while (Now() < end - 1e-9) {
      Frames(1);
      double t = Now() - start;
      m.Note("enemy turn", gm->EnemyTurn == 1 && gm->Tstate == GameManager::Eturn, t);
      m.Note("rage cleared", gm->EnemyRage == 0, t);
      m.Note("attack", EnemyAnimState() == 1, t);
      // EnemyTurn is also 0 before the turn begins, so this counts only after the enemy turn was
      // seen. The conditions below use the same idea, and their order matters: "guard" is noted
      // first so that "player turn again" can fall in the same frame.
      m.Note("guard", m.at.count("enemy turn") && gm->EnemyTurn == 0, t);
      m.Note("player turn again", m.at.count("guard") && gm->Tstate == GameManager::PTurn, t);
      m.Note("hero hit", hero->Health < health, t);
      m.Note("turns reset", m.at.count("attack") && !gm->Invoked, t);
      // The delay may be 0 before the lock is set, so the board counts as open only after it has
      // been seen locked.
      lockSeen = lockSeen || gm->PlayerWaitDelay > 0;
      m.Note("board open", m.at.count("attack") && lockSeen && gm->PlayerWaitDelay <= 0, t);
    }
  }
};

// A missing entry ends this helper, not the calling test, and keeps at() from throwing. The
// tolerance is one frame either way.
void ExpectAt(const std::map<std::string, double>& at, const std::string& what, double when) {
  ASSERT_TRUE(at.count(what)) << what << " never happened";
  EXPECT_NEAR(at.at(what), when, engine::kFixedStep + 1e-6) << what;
}

TEST_F(TurnLoopTest, AnOrdinaryEnemyTurnKeepsItsTimetable) {
  StartBattle({{"Soldier", 2, 1000, 20}});
  // Starts above 0, otherwise "rage cleared" would be noted in the first frame instead of at 1 s.
  gm->EnemyRage = 1;
  gm->BasePlayerTurns = 0;  // the last move of the turn has just been counted
  double start =
      Now() + engine::kFixedStep;  // the next frame is the one that sees the turn run out
  Moments m;
  Watch(m, start, 4);
  ExpectAt(m.at, "enemy turn", 0);
  ExpectAt(m.at, "rage cleared", 1);
  ExpectAt(m.at, "attack", 1.8);
  // The tolerance of ExpectAt would also accept exactly 2 s, so this strict check shows that the
  // guard acts after that. The board then opens 1.5 s after the guard, at 3.5 s and a frame.
  EXPECT_GT(m.at["guard"], 2);
  ExpectAt(m.at, "guard", 2 + engine::kFixedStep);
  EXPECT_EQ(m.at["player turn again"], m.at["guard"]);
  ExpectAt(m.at, "hero hit", 2.5);
  ExpectAt(m.at, "turns reset", 2.8);
  // The lock is renewed every frame until the stuck-turn guard gives the moves back.
  ExpectAt(m.at, "board open", 3.5 + engine::kFixedStep);
  EXPECT_EQ(gm->BasePlayerTurns, 2);
  EXPECT_EQ(Plays("EnemyAttack"), 1);
}

TEST_F(TurnLoopTest, APausedEnemyTurnWaitsAndThenGoesOnWhereItStopped) {
  StartBattle({{"Soldier", 2, 1000, 20}});
  gm->BasePlayerTurns = 0;
  double start = Now() + engine::kFixedStep;
  Moments m;
  Watch(m, start, 1.0);
  engine.GameClock().SetTimeScale(0);
  float health = hero->Health;
  float delay = gm->PlayerWaitDelay, bug = gm->BugTimer;
  // Ten seconds of frames at time scale 0: the timers must keep their exact values, not just
  // nearly.
  engine.RunFor(10);
  EXPECT_EQ(EnemyAnimState(), EnemyState::kIdle);
  EXPECT_EQ(hero->Health, health);
  EXPECT_EQ(gm->PlayerWaitDelay, delay);
  EXPECT_EQ(gm->BugTimer, bug);
  EXPECT_EQ(gm->EnemyTurn, 1);
  engine.GameClock().SetTimeScale(1);
  // Goes on with the same record and start, so an attack still due at 1.8 s shows the pause cost
  // no game time.
  Watch(m, start, 3);
  ExpectAt(m.at, "attack", 1.8);
  ExpectAt(m.at, "hero hit", 2.5);
}

TEST_F(TurnLoopTest, EveryMoveHandsTheTurnOverAgainstAnEnemyOfOneWaitingTurn) {
  StartBattle({{"Soldier", 1, 1000, 20}});
  Frames(1);
  EXPECT_EQ(Enemy().RageBar->fillAmount, 1);
  EXPECT_EQ(Enemy().WaitingTurnsText->text, "0");
  int attacks = 0;
  for (int move = 0; move < 3; ++move) {
    WaitForBoard();
    PlayChain(TileCode::Yellow, 3);
    // Leaves at the first attack frame, so one attack is not counted again in the next frames.
    for (int f = 0; f < 240; ++f) {
      Frames(1);
      if (EnemyAnimState() == EnemyState::kAttack) {
        ++attacks;
        break;
      }
    }
    EXPECT_EQ(Enemy().RageBar->fillAmount, 1);
  }
  EXPECT_EQ(attacks, 3);
  Seconds(1);  // the last blow lands half a second after the attack begins
  EXPECT_EQ(Plays("EnemyAttack"), 3);
}

// The counter shows waiting turns minus one, and the bar fills by moves over that number: 1/2,
// then 2/2. The third move passes the turn and empties the rage.
TEST_F(TurnLoopTest, RageBarAndCounterFollowTheMovesOfAThreeTurnEnemy) {
  StartBattle({{"Soldier", 3, 1000, 20}});
  Frames(1);
  EXPECT_EQ(Enemy().WaitingTurnsText->text, "2");
  const char* counters[] = {"1", "0"};
  const float fills[] = {0.5f, 1.0f};
  for (int move = 0; move < 2; ++move) {
    WaitForBoard();
    PlayChain(TileCode::Yellow, 3);
    Frames(1);
    EXPECT_EQ(Enemy().WaitingTurnsText->text, counters[move]);
    // The bar eases towards its value, so it gets time to arrive; the counter above changes within
    // a frame.
    Seconds(2);
    EXPECT_NEAR(Enemy().RageBar->fillAmount, fills[move], 0.01f);
  }
  WaitForBoard();
  PlayChain(TileCode::Yellow, 3);
  Seconds(1.5);
  EXPECT_EQ(gm->EnemyRage, 0);
  EXPECT_EQ(gm->Tstate, GameManager::Eturn);
  Seconds(2);
  EXPECT_EQ(Plays("EnemyAttack"), 1);
  EXPECT_EQ(gm->BasePlayerTurns, 3);
  EXPECT_EQ(gm->DoneTurns, 3);
}

class BossTurnTest : public TurnLoopTest {
 protected:
  // Plays 30 boss turns from the given health and returns the number of rolls of 1 or 2 and the
  // number of heals. Each turn is checked on its own: a heal of 50 must come exactly when the roll
  // is low and health is at most 500, half of 1000.
  std::pair<int, int> Turns(float health) {
    StartBattle({{"Soldier", 2, 1000, 1, true}});
    int heals = 0, lowRolls = 0;
    for (int turn = 0; turn < 30; ++turn) {
      // Restored every turn, or a heal would lift 500 to 550 and spoil the following turns.
      Enemy().Health = health;
      gm->IsEnemyDeffence = false;
      gm->BasePlayerTurns = 0;
      Frames(1);
      EXPECT_TRUE(gm->Invoked);
      // Read right after the frame that started the turn, which is when the roll is made.
      int roll = gm->EnemyRandomAction;
      Seconds(1.5);
      bool low = roll == 1 || roll == 2;
      lowRolls += low;
      bool healed = Enemy().Health == health + 50;
      heals += healed;
      EXPECT_EQ(healed, health <= 500 && low) << "roll " << roll << " at " << health;
      Seconds(2);
    }
    // Without a low roll the checks above would pass without having tested a heal.
    EXPECT_GT(lowRolls, 0) << "no roll of 1 or 2 in 30 turns";
    return {lowRolls, heals};
  }
};

TEST_F(BossTurnTest, ABossAtExactlyHalfHealthHealsOnEveryRollOfOneOrTwo) {
  auto [lowRolls, heals] = Turns(500);
  EXPECT_EQ(heals, lowRolls);
  EXPECT_EQ(Plays("EnemyPotion"), heals);
}

TEST_F(BossTurnTest, ABossJustAboveHalfHealthNeverHeals) {
  EXPECT_EQ(Turns(501).second, 0);
}

TEST_F(TurnLoopTest, ADefendingBossNeverRollsToDefendAgain) {
  StartBattle({{"Soldier", 2, 1000, 1, true}});
  int guardsLowered = 0;
  for (int turn = 0; turn < 40; ++turn) {
    // Raised again each turn, because a turn may lower it. The stored action must not be 0 while
    // the guard is up; a broken guard is counted as the sign that such a roll came.
    gm->IsEnemyDeffence = true;
    gm->BasePlayerTurns = 0;
    Frames(1);
    EXPECT_NE(gm->EnemyRandomAction, 0);
    if (EnemyAnimState() == EnemyState::kGuardBroken) ++guardsLowered;
    Seconds(3.5);
  }
  // A roll of 0 comes once in ten; forty turns without one would be a broken roll.
  EXPECT_GT(guardsLowered, 0);
}

TEST_F(TurnLoopTest, TheHeroWalksToTheNextEnemyAndTheBoardStaysLockedMeanwhile) {
  StartBattle({{"Soldier", 2, 10, 20}, {"Mage", 2, 1000, 20}});
  engine::GameObject& lock = engine.CreateObject("DisablePuzzle");
  gm->DisablePuzzle = &lock;
  // Emptying the health directly stands for a killing blow.
  Enemy(0).Health = 0;
  Seconds(2.1);  // the dying enemy hands over after 2 s
  EXPECT_EQ(gm->ActiveEnemy, 1);
  EXPECT_EQ(GameManager::DeadEnemies, 1);
  Frames(1);
  EXPECT_TRUE(GameManager::IsMoving);
  EXPECT_EQ(HeroAnimState(), HeroState::kWalk);
  EXPECT_TRUE(lock.ActiveSelf());
  gm->BasePlayerTurns = 0;  // a turn that ends while walking does not pass to the enemy
  Seconds(0.5);
  EXPECT_EQ(gm->EnemyTurn, 0);
  Seconds(3);
  EXPECT_FALSE(GameManager::IsMoving);
  EXPECT_LE(engine::Vec3::Distance(hero->gameObject().Position(), Enemy(1).gameObject().Position()),
            0.82f);
  // The manager now refers to the second enemy, so later hits go to it.
  EXPECT_EQ(gm->npcControl.Get(), &Enemy(1));
}

}  // namespace
