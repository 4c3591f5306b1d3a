#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Harness.h"
#include "board/GameManager.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "tests/app/GameTest.h"
#include "tests/app/MapRoute.h"

namespace {

// The battle's sounds as a player hears them: the level chosen on the map and started with its
// Play, so the enemies are made by the level start and take their stats a frame later.
class BattleSoundTest : public GameTest {
 protected:
  void Run(const std::string& line) { ASSERT_TRUE(harness.RunLine(line, ++line_)) << err.str(); }

  GameManager& PlayFromTheMap(int level) {
    for (const std::string& line : MapRoute(level, level - 1, RouteStart::Launch))
      Run(line);
    engine.RunFrames(1);  // the battle scene is built at the end of this frame
    EXPECT_TRUE(GameManager::Instance) << "the map opened no battle";
    return *GameManager::Instance;
  }

  engine::SilentAudioBackend& Sound() { return *engine.Audio().Recorder(); }
  // The battle's music plays on the camera's own source.
  engine::AudioSource& Music() {
    return *engine.Find("FXCamera")->GetComponent<engine::AudioSource>();
  }
  // The voice the clip was last started on.
  engine::VoiceId VoiceOf(std::string_view clip) {
    const auto& log = Sound().Log();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->clip == clip) return it->voice;
    return 0;
  }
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
  engine::AudioSource& music = Music();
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

// The pause panel's two sliders, pressed at their ends as a finger would: "Sound" governs every
// battle effect (the blows, the steps, the end sounds) and "Music" the music alone.
TEST_F(BattleSoundTest, TheSoundSliderGovernsTheEffectsAndTheMusicSliderTheMusic) {
  GameManager& gm = PlayFromTheMap(7);
  engine::AudioSource& music = Music();
  UntilArrived(gm);
  // A slider's end, a pixel inside its bar: silent at the left, (nearly) full at the right.
  auto setSlider = [&](const char* name, bool full) {
    Run("tap Canvas/PauseButton");
    engine::GameObject* bar =
        engine.FindIncludingInactive(std::string("Canvas/PausePanel/") + name);
    ASSERT_NE(bar, nullptr);
    engine::Vec3 at = bar->Position();
    const float half = 299;  // the bar is 600 wide
    Run("tap " + std::to_string(static_cast<int>(at.x + (full ? half : -half))) + "," +
        std::to_string(static_cast<int>(at.y)));
    Run("tap Canvas/PausePanel/Resume");
  };
  const engine::VoiceId musicVoice = VoiceOf("Music");
  auto musicGain = [&] { return Sound().GainOf(musicVoice); };
  // The gains of the effects a chain of three swords sets off.
  auto chainGains = [&] {
    Sound().ClearLog();
    Run("board 1 4 3 2 4 3 / 1 3 2 4 3 2 / 1 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3 / 4 3 2 4 3 2 / "
        "2 4 3 2 4 3");
    Run("drag tile:0,0 tile:1,0 tile:2,0");
    engine.RunFor(1.5);
    std::vector<float> gains;
    for (const auto& played : Sound().Log())
      if (played.oneShot) gains.push_back(played.gain);
    EXPECT_FALSE(gains.empty()) << "the chain made no sound";
    return gains;
  };
  const float silent = 0.001f, full = 0.98f;

  setSlider("SFXSlider", false);
  for (float gain : chainGains())
    EXPECT_LT(gain, silent) << "an effect under a silent sound slider";
  EXPECT_FLOAT_EQ(musicGain(), 1);  // as the battle began
  EXPECT_LT(Steps(gm).EffectiveGain(), silent);

  setSlider("SFXSlider", true);
  setSlider("MusicSlider", false);
  UntilArrived(gm);
  for (float gain : chainGains())
    EXPECT_GT(gain, full) << "an effect under a silent music slider";
  EXPECT_LT(musicGain(), silent);
  EXPECT_GT(Steps(gm).EffectiveGain(), full * Steps(gm).volume);

  // The win's fanfare is an effect too; the music stops for it.
  setSlider("SFXSlider", false);
  Sound().ClearLog();
  for (const auto& enemy : gm.Enemies)
    enemy->Health = 0;
  engine.RunFor(3);
  ASSERT_TRUE(gm.WinPanel->ActiveSelf());
  ASSERT_EQ(Sound().PlayCount("WinSFX"), 1);
  for (const auto& played : Sound().Log())
    if (played.oneShot) {
      EXPECT_LT(played.gain, silent) << played.clip;
    }
  EXPECT_FALSE(music.isPlaying());
}

}  // namespace
