#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Harness.h"
#include "board/GameManager.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "tests/app/GameTest.h"

namespace {

// The battle's sounds as a player hears them: the level chosen on the map and started with its
// Play, so the enemies are made by the level start and take their stats a frame later.
class BattleSoundTest : public GameTest {
 protected:
  void Run(const std::string& line) { ASSERT_TRUE(harness.RunLine(line, ++line_)) << err.str(); }

  GameManager& PlayFromTheMap(int level) {
    Run("pref PlayCount int 2");  // an even count: no advert before the level
    Run("pref LastLevel int " + std::to_string(level - 1));
    Run("scene Start");
    Run("frames 2");
    Run("wait 2.1");
    Run("tap HouseAdvert/Panel");
    Run("tap Canvas/HomePage/Play");
    Run("wait 3");
    Run("tap Canvas/Map/Content/Level" + std::to_string(level));
    Run("tap Canvas/LevelInfo/Play");
    engine.RunFrames(1);  // the battle scene is built at the end of this frame
    EXPECT_TRUE(GameManager::Instance) << "the map opened no battle";
    return *GameManager::Instance;
  }

  engine::SilentAudioBackend& Sound() { return *engine.Audio().Recorder(); }
  int Deaths() {
    return Sound().PlayCount("SoldierDead") + Sound().PlayCount("DragonDead") +
           Sound().PlayCount("MageDead");
  }
  static int State(NpcControl& enemy) {
    return enemy.gameObject().GetComponent<engine::Animator>()->GetInteger("State");
  }
  engine::AudioSource& Steps(GameManager& gm) {
    return *gm.pcControl->gameObject().GetComponent<engine::AudioSource>();
  }
  // Runs frames until the hero has walked up to the current enemy.
  void UntilArrived(GameManager& gm) {
    for (int i = 0; i < 600 && (GameManager::IsMoving || !gm.StopedMoving); ++i)
      engine.RunFrames(1);
    ASSERT_FALSE(GameManager::IsMoving);
  }

  std::ostringstream out, err;
  Harness harness{engine, out, err};
  int line_ = 0;
};

TEST_F(BattleSoundTest, EachEnemyIsMournedOnceAtItsOwnDeathAndNoneBeforeItsStatsAreSet) {
  GameManager& gm = PlayFromTheMap(50);  // a Soldier, a Dragon and a Mage
  ASSERT_EQ(gm.Enemies.size(), 3u);
  NpcControl& soldier = *gm.Enemies[0];
  // The enemies take their stats in their first frame: until then their health of 0 kills none.
  for (int frame = 0; frame < 60; ++frame) {
    engine.RunFrames(1);
    ASSERT_EQ(Deaths(), 0) << "frame " << frame;
    ASSERT_NE(State(soldier), 3) << "frame " << frame;
    ASSERT_FALSE(gm.EnemyDeathSFXPlayed) << "frame " << frame;
    ASSERT_EQ(soldier.RageBar->fillAmount, 0) << "frame " << frame;
  }
  EXPECT_GT(soldier.Health, 0);

  struct Death {
    int enemy;
    const char* sound;
  };
  for (Death d : {Death{1, "SoldierDead"}, Death{2, "DragonDead"}, Death{3, "MageDead"}}) {
    SCOPED_TRACE(d.sound);
    UntilArrived(gm);
    ASSERT_EQ(gm.ActiveEnemy, d.enemy - 1);
    Run("set enemy:" + std::to_string(d.enemy) + ".Health 0");
    engine.RunFrames(1);
    EXPECT_TRUE(gm.Enemies[d.enemy - 1]->IsDead);
    EXPECT_EQ(Sound().PlayCount(d.sound), 1) << "at the death itself";
    EXPECT_EQ(Deaths(), d.enemy) << "and no other enemy's";
    // The next enemy takes over 2 s later; the one that died is not mourned again.
    engine.RunFor(2.5);
    EXPECT_EQ(Sound().PlayCount(d.sound), 1);
    EXPECT_EQ(Deaths(), d.enemy);
  }
}

TEST_F(BattleSoundTest, TheMusicPlaysThroughTheLevelAndTheStepsOnlyWhileTheHeroWalks) {
  GameManager& gm = PlayFromTheMap(7);  // a Soldier, then a Mage further on
  engine::AudioSource& music = *gm.AUS;
  engine::AudioSource& steps = Steps(gm);
  ASSERT_NE(&music, &steps);
  EXPECT_EQ(music.clip->Name(), "Music");
  ASSERT_NE(steps.clip, nullptr) << "the hero's own source has its clip";
  EXPECT_TRUE(steps.loop);

  auto expectSounds = [&](bool walking, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(GameManager::IsMoving, walking);
    engine.RunFrames(1);  // the steps follow the walk in the next frame step
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(steps.isPlaying(), walking);
    EXPECT_EQ(steps.isPaused(), !walking);
  };
  engine.RunFor(0.5);
  expectSounds(true, "walking to the first enemy");
  UntilArrived(gm);
  expectSounds(false, "standing before it");
  engine.RunFor(3);
  expectSounds(false, "still standing");

  Run("set enemy:1.Health 0");
  engine.RunFor(2.5);  // the next enemy takes over after 2 s
  expectSounds(true, "walking to the second enemy");
  UntilArrived(gm);
  expectSounds(false, "standing before the second enemy");

  // The pause holds the steps; the music plays on.
  gm.SwitchPause();
  engine.RunFrames(1);
  EXPECT_TRUE(steps.isPaused());
  EXPECT_TRUE(music.isPlaying());
}

}  // namespace
