/*
 * Plays clips from the installed art through the sound backend and asks by voice number whether
 * each still sounds. The fixture loads the manifest and finds the art root. A test prepares a clip
 * first, which settles its length or records it as missing, and then plays it under a number that
 * later calls use. Without art or a device the first test skips, while the silent-device test
 * needs neither.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Audio.h"
#include "frontend/Manifest.h"
#include "frontend/SoundBackend.h"

namespace frontend {
namespace {

class SoundBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument, 0, leaves a driver already chosen in the environment in place.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device that plays to nowhere
    std::string error;
    ASSERT_TRUE(manifest_.Load(DefaultManifestPath(), error)) << error;
    root_ = FindArtRoot(manifest_, "");
  }
  Manifest manifest_;
  std::string root_;
};

TEST_F(SoundBackendTest, ClipsResolveByPathOrLastPartAndPlayUntilStopped) {
  if (root_.empty()) GTEST_SKIP() << "the art package is not installed";
  SoundBackend sound(manifest_, root_);
  if (!sound.Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
  engine::AudioClip byName("Sounds/Hit"), music("Music"), missing("Sounds/NoSuchSound");
  ASSERT_TRUE(sound.Prepare(byName));
  ASSERT_TRUE(sound.Prepare(music));
  EXPECT_GT(byName.length, 0.05f);
  EXPECT_FALSE(sound.Prepare(missing));
  // The list holds the failed path once and none of the clips that were found.
  EXPECT_EQ(sound.TakeMissing(), (std::vector<std::string>{"Sounds/NoSuchSound"}));

  EXPECT_GT(music.length, 10) << "music is streamed, and its length known all the same";

  sound.Play({1, &music, true, false, 1});
  sound.Play({2, &byName, false, true, 0.5f});
  EXPECT_TRUE(sound.IsPlaying(1));
  EXPECT_TRUE(sound.IsPlaying(2));
  sound.Pause(1);
  EXPECT_TRUE(sound.IsPlaying(1));  // paused voices still count as playing
  sound.Stop(1);
  EXPECT_FALSE(sound.IsPlaying(1));
  EXPECT_TRUE(sound.IsPlaying(2)) << "stopping the music leaves the sounds";
  // One music plays at a time: the menu's takes over from the battle's.
  engine::AudioClip menuMusic("MenuMusic");
  ASSERT_TRUE(sound.Prepare(menuMusic));
  sound.Play({4, &music, true, false, 1});
  sound.Play({5, &menuMusic, true, false, 1});
  EXPECT_FALSE(sound.IsPlaying(4));
  EXPECT_TRUE(sound.IsPlaying(5));
  sound.Stop(4);  // a voice already replaced stops nothing
  EXPECT_TRUE(sound.IsPlaying(5));
  sound.SetGain(1, 0.5f);  // an ended voice is ignored
  // A clip that failed to prepare may still be played, and its voice never counts as playing.
  sound.Play({3, &missing, false, false, 1});
  EXPECT_FALSE(sound.IsPlaying(3));
}

TEST_F(SoundBackendTest, WithoutADeviceEverythingIsSilentAndNothingFails) {
  // Overwrites, unlike SetUp, because the variable is already set by now.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    SoundBackend sound(manifest_, root_);
    EXPECT_FALSE(sound.Open());
    engine::AudioClip clip("Hit");
    sound.Prepare(clip);
    sound.Play({1, &clip, false, false, 1});
    EXPECT_FALSE(sound.IsPlaying(1));
    sound.Stop(1);
  }
  // SetUp would not replace the bad name, so it is put back here for later tests in the same
  // process.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SoundVolume, DecibelsAtZeroPlayAtFullVolumeAndMinusEightyIsSilent) {
  struct Case {
    float decibels;
    int volume;
  };
  // For example, -6.0206 dB is a gain of about 0.5, which gives 64 of the mixer's 128 steps.
  for (Case c :
       {Case{0, MIX_MAX_VOLUME}, Case{-80, 0}, Case{-6.0206f, MIX_MAX_VOLUME / 2}, Case{-200, 0}})
    EXPECT_EQ(MixVolume(engine::DecibelsToGain(c.decibels)), c.volume) << c.decibels;
  EXPECT_EQ(MixVolume(4.0f), MIX_MAX_VOLUME);  // gains above full are held at full
}

}  // namespace
}  // namespace frontend
