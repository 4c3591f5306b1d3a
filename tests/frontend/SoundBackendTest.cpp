#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Audio.h"
#include "frontend/Manifest.h"
#include "frontend/SoundBackend.h"
#include "tests/TestTemp.h"

namespace frontend {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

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
  EXPECT_EQ(sound.TakeMissing(), (std::vector<std::string>{"Sounds/NoSuchSound"}));

  EXPECT_GT(music.length, 10) << "music's length is known before it plays";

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

// A sound of its own in a folder of its own: a tenth of a second of quiet (or as many seconds as
// asked), in the simplest form the mixer reads.
void WriteWav(const std::filesystem::path& path, float seconds = 0.1f) {
  const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds),
                      bytes = samples * 2;
  std::string wav = "RIFF";
  auto put = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
      wav += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(36 + bytes, 4);
  wav += "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  wav += "data";
  put(bytes, 4);
  wav.append(bytes, '\0');
  std::ofstream(path, std::ios::binary) << wav;
}

void WriteJunk(const std::filesystem::path& path) {
  std::ofstream(path, std::ios::binary) << "RIFF and then nothing a sound is made of";
}

// Until it goes, no file can be opened: the process's handles are used up.
class NoFreeHandle {
 public:
  NoFreeHandle() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int next = dup(0);  // the lowest free number
    close(next);
    rlimit low = saved_;
    low.rlim_cur = static_cast<rlim_t>(next);
    setrlimit(RLIMIT_NOFILE, &low);
  }
  ~NoFreeHandle() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

class SoundRetryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    ASSERT_TRUE(manifest_.Parse(R"({"sounds": {
        "Beep": {"files": ["beep.wav"]}, "Song": {"files": ["song.wav"], "stream": true},
        "Junk": {"files": ["junk.wav"]}, "Gone": {"files": ["gone.wav"]},
        "Long": {"files": ["long.wav"], "stream": true}}})",
                                "test manifest", error))
        << error;
  }
  // A free function of the test's own voice counter: inside NoFreeHandle the sanitizers cannot
  // check a member call on a type they have not seen yet (their check needs a free handle).
  static engine::VoiceId Play(SoundBackend& sound, engine::AudioClip& clip) {
    static engine::VoiceId voice = 0;
    sound.Play({++voice, &clip, false, false, 1});
    return voice;
  }

  ScopedTempDir root_{"hexfray-sound"};
  Manifest manifest_;
};

TEST_F(SoundRetryTest, ASoundThatCouldNotBeHadJustNowIsTriedAgainWhenPlayed) {
  WriteWav(root_ / "beep.wav");
  WriteWav(root_ / "song.wav");
  WriteJunk(root_ / "junk.wav");  // not readable as a sound yet
  SoundBackend sound(manifest_, root_.Path().string());
  if (!sound.Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
  engine::AudioClip beep("Beep"), song("Song"), junk("Junk");
  {
    NoFreeHandle full;
    EXPECT_TRUE(sound.Prepare(beep)) << "the file is there: it can be had later";
    EXPECT_TRUE(sound.Prepare(song));
    EXPECT_FALSE(sound.IsPlaying(Play(sound, beep)));
  }
  EXPECT_TRUE(sound.Prepare(junk));
  EXPECT_THAT(sound.TakeMissing(), IsEmpty());
  EXPECT_THAT(sound.TakeDelayed(),
              ElementsAre(HasSubstr("beep.wav"), HasSubstr("song.wav"), HasSubstr("junk.wav")));
  WriteWav(root_ / "junk.wav");
  for (engine::AudioClip* clip : {&beep, &song, &junk})
    EXPECT_TRUE(sound.IsPlaying(Play(sound, *clip))) << clip->Name() << " loads at its next play";
  EXPECT_GT(beep.length, 0) << "and what it holds is known from then on";
  EXPECT_THAT(sound.TakeDelayed(), IsEmpty()) << "said once";
}

TEST_F(SoundRetryTest, AFileNotInThePackageOrThatNeverDecodesIsGivenUpAndNamedOnce) {
  WriteJunk(root_ / "junk.wav");
  SoundBackend sound(manifest_, root_.Path().string());
  if (!sound.Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
  engine::AudioClip junk("Junk"), gone("Gone");
  EXPECT_FALSE(sound.Prepare(gone));
  EXPECT_THAT(sound.TakeMissing(), ElementsAre("gone.wav"));
  WriteWav(root_ / "gone.wav");
  EXPECT_FALSE(sound.IsPlaying(Play(sound, gone))) << "what the package lacks is not looked for";

  EXPECT_TRUE(sound.Prepare(junk)) << "the first try of " << SoundBackend::kDecodeTries;
  for (int tries = 2; tries <= SoundBackend::kDecodeTries; ++tries)
    EXPECT_FALSE(sound.IsPlaying(Play(sound, junk)));
  EXPECT_THAT(sound.TakeMissing(), ElementsAre(HasSubstr("junk.wav")));
  WriteWav(root_ / "junk.wav");
  EXPECT_FALSE(sound.IsPlaying(Play(sound, junk))) << "given up: never decoded again";
  EXPECT_THAT(sound.TakeMissing(), IsEmpty());
}

// A session names every scene's sounds in turn: one not played for a while is let go, keeps
// its length, and is decoded again when next played; one that sounds (a loop) stays.
TEST_F(SoundRetryTest, ASoundNotPlayedForAWhileIsLetGoAndDecodedAgainWhenPlayed) {
  WriteWav(root_ / "beep.wav");
  WriteWav(root_ / "junk.wav");
  SoundBackend sound(manifest_, root_.Path().string());
  if (!sound.Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
  engine::AudioClip beep("Beep"), other("Junk");
  ASSERT_TRUE(sound.Prepare(beep) && sound.Prepare(other));
  size_t both = sound.DecodedBytes();
  double now = static_cast<double>(SDL_GetTicks64()) / 1000;
  sound.ForgetUnplayed(now + SoundBackend::kForgetSeconds / 2);
  EXPECT_EQ(sound.DecodedBytes(), both) << "named just now by its scene";
  sound.Play({1, &beep, true, false, 1});
  sound.ForgetUnplayed(now + 2 * SoundBackend::kForgetSeconds);
  EXPECT_EQ(sound.DecodedBytes(), both / 2) << "the looping one stays";
  EXPECT_GT(other.length, 0.05f);
  EXPECT_TRUE(sound.IsPlaying(Play(sound, other)));
  EXPECT_EQ(sound.DecodedBytes(), both);
}

// A short loop of music is decoded once and mixed as a sound; a long one is streamed. Either
// way one music plays at a time, and each answers for its voice alone.
TEST_F(SoundRetryTest, AShortMusicIsDecodedOnceALongOneStreamedAndOnePlaysAtATime) {
  WriteWav(root_ / "song.wav");
  WriteWav(root_ / "long.wav", 60);  // decodes to more than the loops kept decoded
  SoundBackend sound(manifest_, root_.Path().string());
  if (!sound.Open()) GTEST_SKIP() << "no audio device, not even the dummy one";
  engine::AudioClip song("Song"), longer("Long"), beep("Beep");
  WriteWav(root_ / "beep.wav");
  ASSERT_TRUE(sound.Prepare(beep));
  size_t sound_only = sound.DecodedBytes();
  ASSERT_TRUE(sound.Prepare(song) && sound.Prepare(longer));
  EXPECT_EQ(sound.DecodedBytes(), 2 * sound_only) << "the short one decoded, the long one not";
  EXPECT_NEAR(longer.length, 60, 0.1);

  sound.Play({1, &song, true, false, 1});
  sound.Play({2, &beep, true, false, 1});
  EXPECT_TRUE(sound.IsPlaying(1) && sound.IsPlaying(2));
  sound.Play({3, &longer, true, false, 1});
  EXPECT_FALSE(sound.IsPlaying(1)) << "the streamed music took over";
  EXPECT_TRUE(sound.IsPlaying(2) && sound.IsPlaying(3));
  sound.Play({4, &song, true, false, 1});
  EXPECT_FALSE(sound.IsPlaying(3)) << "and the decoded one over it";
  sound.Pause(4);
  sound.Stop(3);  // replaced already: stops nothing
  EXPECT_TRUE(sound.IsPlaying(4)) << "paused, still playing";
  sound.ForgetUnplayed(static_cast<double>(SDL_GetTicks64()) / 1000 +
                       2 * SoundBackend::kForgetSeconds);
  EXPECT_EQ(sound.DecodedBytes(), 2 * sound_only) << "the paused loop and the looping beep stay";
  sound.Resume(4);
  sound.Stop(4);
  EXPECT_FALSE(sound.IsPlaying(4));
  EXPECT_TRUE(sound.IsPlaying(2)) << "stopping the music leaves the sounds";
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
