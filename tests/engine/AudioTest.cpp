/*
 * Exercises the audio service from clip loading and mixer gain to voices and the backend that
 * plays them. Sources ask the service to play, the service hands the backend a request with the
 * final gain, and the tests read the result from the default silent recorder or from a counting
 * backend put in its place. Voice gains and clip endings are brought up to date as frames run, so
 * many checks step the engine first. Time here is unscaled.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace engine {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  // One source on the "SFX" mixer serves most tests. Members are initialised in the order they are
  // declared, so the engine exists before the mixer reference below is taken from it.
  AudioTest() {
    sfx.ExposeVolume("SFXVol");
    source = &engine.CreateObject("AUS").AddComponent<AudioSource>();
    source->outputMixer = &sfx;
    source->outputGroup = "SFX";
  }
  // Valid while the silent recorder is installed; after SetBackend with another backend the
  // pointer is null.
  SilentAudioBackend& Recorder() { return *engine.Audio().Recorder(); }
  // Needs at least one play in the log. A source that plays again gets a new voice, so take the id
  // right after the play it belongs to.
  VoiceId LastVoice() { return Recorder().Log().back().voice; }

  Engine engine;
  AudioMixer& sfx = engine.Audio().Mixer("SFX");
  AudioSource* source = nullptr;
};

// The same path gives the same clip object, so pointers can be compared. The name is the last part
// of the path.
TEST_F(AudioTest, ClipsAreLoadedOncePerPath) {
  AudioClip* perc = engine.Audio().LoadClip("Sounds/perc");
  EXPECT_EQ(engine.Audio().LoadClip("Sounds/perc"), perc);
  EXPECT_NE(engine.Audio().LoadClip("Sounds/fx"), perc);
  EXPECT_EQ(perc->Name(), "perc");
  EXPECT_EQ(perc->Path(), "Sounds/perc");
  EXPECT_EQ(&engine.Audio().Mixer("SFX"), &sfx);
  EXPECT_EQ(engine.Audio().FindMixer("Nope"), nullptr);
}

TEST_F(AudioTest, OneShotsAreRecordedWithSourceAndMixerGain) {
  // 10^(-6.0206 / 20) = 0.5, so the gains below are 0.8 × 0.5 = 0.4, and 0.2 for the shot with its
  // own factor of 0.5.
  ASSERT_TRUE(sfx.SetFloat("SFXVol", -6.0206f));  // half the amplitude
  source->volume = 0.8f;
  source->PlayOneShot(engine.Audio().LoadClip("Sounds/DefCoverSFX"));
  source->PlayOneShot(engine.Audio().LoadClip("Sounds/DefCoverSFX"), 0.5f);
  // A null clip is ignored, which the log size of 2 confirms.
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(Recorder().WasPlayed("DefCoverSFX"));
  EXPECT_EQ(Recorder().PlayCount("Sounds/DefCoverSFX"), 2);
  EXPECT_FALSE(Recorder().WasPlayed("Match5SFX"));
  // Must hold before the log is indexed below.
  ASSERT_EQ(Recorder().Log().size(), 2u);
  EXPECT_TRUE(Recorder().Log()[0].oneShot);
  EXPECT_NEAR(Recorder().Log()[0].gain, 0.4f, 1e-4f);
  EXPECT_NEAR(Recorder().Log()[1].gain, 0.2f, 1e-4f);
  EXPECT_FALSE(source->isPlaying()) << "one-shots are not the source's own clip";
}

// Gain is 10^(dB / 20): -20 dB gives 0.1 and 6.0206 dB gives 2.
TEST(AudioMixerTest, DecibelsToLinearGain) {
  struct Case {
    float db, gain;
  };
  for (Case c : {Case{0, 1}, Case{-20, 0.1f}, Case{-40, 0.01f}, Case{6.0206f, 2}, Case{-80, 0},
                 Case{-200, 0}})
    EXPECT_NEAR(DecibelsToGain(c.db), c.gain, 1e-4f) << c.db << " dB";

  AudioMixer master("Master"), sfx("SFX");
  master.ExposeVolume("MasterVol");
  sfx.ExposeVolume("SFXVol", -20);
  EXPECT_FALSE(master.SetFloat("Volume", -10)) << "only exposed parameters";
  // A value of 1 that a failed GetFloat must leave untouched.
  float value = 1;
  EXPECT_FALSE(master.GetFloat("Volume", value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(master.SetFloat("MasterVol", -20));
  EXPECT_TRUE(master.GetFloat("MasterVol", value));
  EXPECT_EQ(value, -20);
  EXPECT_TRUE(sfx.SetOutput(&master));
  EXPECT_FALSE(master.SetOutput(&sfx)) << "no loops";
  // Gains multiply along the output chain: -20 dB here and -20 dB in the master give 0.1 × 0.1 =
  // 0.01.
  EXPECT_NEAR(sfx.Gain(), 0.01f, 1e-5f);
}

TEST_F(AudioTest, PlayPauseStopAndVolumeFollowTheSource) {
  source->clip = engine.Audio().LoadClip("Sounds/battle");
  source->loop = true;
  source->Play();
  // Kept so the later checks can follow this voice even after the source has moved on to a new
  // one.
  VoiceId voice = LastVoice();
  EXPECT_TRUE(Recorder().Log().back().loop);
  EXPECT_TRUE(source->isPlaying());

  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Recorder().IsPaused(voice));
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());

  sfx.SetFloat("SFXVol", -20);
  // A voice that already sounds picks up mixer and source changes when a frame runs, not at the
  // moment they are set.
  engine.Step(engine::kFixedStep);  // gains follow within a frame
  EXPECT_NEAR(Recorder().GainOf(voice), 0.1f, 1e-5f);
  source->volume = 0.5f;
  engine.Step(engine::kFixedStep);
  // 0.1 from the mixer times 0.5 from the source.
  EXPECT_NEAR(Recorder().GainOf(voice), 0.05f, 1e-5f);

  // Playing again ends the old voice, so one source does not sound its own clip twice.
  source->Play();  // restarts as a new voice
  EXPECT_FALSE(Recorder().IsPlaying(voice));
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(Recorder().IsPlaying(LastVoice()));
}

TEST_F(AudioTest, ClipOfKnownLengthEndsInUnscaledTime) {
  AudioClip* win = engine.Audio().LoadClip("Sounds/WinSFX");
  // Half a second is 30 frames, so the clip still plays after 29 and has ended one frame later.
  win->length = 0.5f;
  source->clip = win;
  source->Play();
  engine.GameClock().SetTimeScale(0);  // a paused game still hears its sounds out
  engine.RunFrames(29);
  EXPECT_TRUE(source->isPlaying());
  engine.RunFrames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, SourcesPlayOnEnableAndStopWithTheirObject) {
  GameObject& o = engine.CreateObject("Music");
  // Switched off before the source is added, so that the clip is already set when the object is
  // enabled and starts it.
  o.SetActive(false);
  auto& music = o.AddComponent<AudioSource>();
  music.clip = engine.Audio().LoadClip("Sounds/menu");
  music.loop = true;
  o.SetActive(true);
  ASSERT_TRUE(music.isPlaying()) << "plays on awake";
  VoiceId voice = LastVoice();
  o.SetActive(false);
  EXPECT_FALSE(Recorder().IsPlaying(voice));
  o.SetActive(true);
  // Enabling again started another voice, so the id is read anew.
  voice = LastVoice();
  music.PlayOneShot(engine.Audio().LoadClip("Sounds/coin"));
  VoiceId shot = LastVoice();
  engine.Destroy(&o);
  // Destruction takes effect with the frame; the source's loop and its one-shot must both be
  // silent afterwards.
  engine.Step(engine::kFixedStep);
  EXPECT_FALSE(Recorder().IsPlaying(voice));
  EXPECT_FALSE(Recorder().IsPlaying(shot));
}

// The recorder stays in place for whole sessions: what has ended is forgotten, what still plays
// is not, and the log keeps the latest plays only.
TEST_F(AudioTest, TheRecorderForgetsEndedVoicesAndOldPlaysButNotWhatStillSounds) {
  AudioSource& music = engine.CreateObject("Music").AddComponent<AudioSource>();
  music.clip = engine.Audio().LoadClip("Music/battle");
  music.loop = true;
  music.Play();
  VoiceId tune = LastVoice();
  AudioClip* blow = engine.Audio().LoadClip("Sounds/blow");
  blow->length = 0.2f;
  AudioClip* hit = engine.Audio().LoadClip("Sounds/hit");  // of unknown length: ends at once
  // Plays three times as many sounds as the log may hold, one per frame, alternating a clip of 0.2
  // s with one of unknown length. At 60 frames a second only a handful of blows overlap, far below
  // the bound of 130 voices, which would be passed if ended voices were kept.
  for (size_t i = 0; i < 3 * SilentAudioBackend::kLogLimit; ++i) {
    source->PlayOneShot(i % 2 ? hit : blow);
    engine.Step(engine::kFixedStep);
  }
  source->PlayOneShot(blow);
  VoiceId last = LastVoice();
  EXPECT_LE(Recorder().VoiceCount(), 130u) << "the blows of the last 0.2 s at most, and the tune";
  EXPECT_LE(Recorder().Log().size(), SilentAudioBackend::kLogLimit);
  EXPECT_GE(Recorder().PlayCount("blow"), 100);
  EXPECT_TRUE(Recorder().IsPlaying(last));
  EXPECT_TRUE(music.isPlaying()) << "a loop that still plays is kept";
  // The looping voice is the oldest of all, so its gain would be lost if voices were dropped by
  // age.
  EXPECT_NEAR(Recorder().GainOf(tune), music.EffectiveGain(), 1e-5f);
}

// A backend that only counts, to check the switch and what reaches it.
class CountingBackend : public AudioBackend {
 public:
  int prepared = 0, plays = 0, stops = 0, pauses = 0;
  // Refuses one clip name, standing for a sound the device cannot load.
  bool Prepare(AudioClip& clip) override {
    ++prepared;
    return clip.Name() != "missing";
  }
  void Play(const PlayRequest&) override { ++plays; }
  void Stop(VoiceId) override { ++stops; }
  void Pause(VoiceId) override { ++pauses; }
  void Resume(VoiceId) override {}
  void SetGain(VoiceId, float) override {}
  // Voices never end by themselves here, so a stop that is counted was asked for by the service.
  bool IsPlaying(VoiceId) const override { return true; }
};

TEST_F(AudioTest, FrontEndBackendPreparesClipsAndMissingSoundsStaySilent) {
  AudioClip* early = engine.Audio().LoadClip("Sounds/early");
  auto counting = std::make_unique<CountingBackend>();
  // Ownership moves into the service on the next line. This pointer only reads the counters and
  // must not be used once another backend is set.
  CountingBackend* backend = counting.get();
  engine.Audio().SetBackend(std::move(counting));
  EXPECT_EQ(engine.Audio().Recorder(), nullptr);
  EXPECT_EQ(backend->prepared, 1) << "clips loaded before the switch";
  AudioClip* missing = engine.Audio().LoadClip("Sounds/missing");
  EXPECT_FALSE(missing->available);
  source->PlayOneShot(missing);
  source->PlayOneShot(early);
  // Two one-shots were asked for, but the unavailable clip did not reach the backend.
  EXPECT_EQ(backend->plays, 1);
  engine.Destroy(&source->gameObject());
  engine.Step(engine::kFixedStep);
  // Destroying the source's object stops the one voice it still had.
  EXPECT_EQ(backend->stops, 1);
  // A null backend brings the silent recorder back.
  engine.Audio().SetBackend(nullptr);
  EXPECT_NE(engine.Audio().Recorder(), nullptr);
}

TEST_F(AudioTest, AHushKeepsSoundsFromTheDeviceAndStartsTheLoopsAgainAfterIt) {
  auto counting = std::make_unique<CountingBackend>();
  CountingBackend* backend = counting.get();
  engine.Audio().SetBackend(std::move(counting));
  AudioSource& music = engine.CreateObject("Music").AddComponent<AudioSource>();
  music.clip = engine.Audio().LoadClip("Music/battle");
  music.loop = true;
  // Leaves the explicit Play calls as the only starts, so the counts below are exact.
  music.playOnAwake = false;
  AudioSource& steps = engine.CreateObject("Hero").AddComponent<AudioSource>();
  steps.clip = engine.Audio().LoadClip("Sounds/steps");
  steps.loop = true;
  steps.playOnAwake = false;
  // While hushed, plays are remembered by their sources but not sent on. Clips are still prepared,
  // three of them here.
  engine.Audio().Hush(true);
  music.Play();
  steps.Play();
  steps.Pause();  // the hero stands
  source->PlayOneShot(engine.Audio().LoadClip("Sounds/hit"));
  EXPECT_EQ(backend->plays, 0);
  EXPECT_EQ(backend->prepared, 3) << "the device still gets its clips ready";
  engine.Audio().Hush(false);
  // Both loops are started, the paused one too, and its pause is then passed on, which accounts
  // for the single pause counted. The one-shot is not made up for.
  EXPECT_EQ(backend->plays, 2) << "the music and the steps, from their start; the blow is over";
  EXPECT_TRUE(steps.isPaused()) << "the steps wait for the hero to walk again";
  EXPECT_EQ(backend->pauses, 1);
}

}  // namespace
}  // namespace engine
