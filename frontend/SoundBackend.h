#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "frontend/Manifest.h"

namespace frontend {

// Sound through the mixer library: clips by resource path, resolved through the manifest to
// files of the art package. Without a sound device it stays silent and never fails.
// A file that is not in the package, or that still cannot be decoded after a few tries, is given
// up and named once; one that is there but could not be read just now (no file handle or memory
// free) is tried again whenever a clip naming it is prepared or played.
class SoundBackend : public engine::AudioBackend {
 public:
  SoundBackend(const Manifest& manifest, std::string root);
  ~SoundBackend() override;
  SoundBackend(const SoundBackend&) = delete;
  SoundBackend& operator=(const SoundBackend&) = delete;

  // Decoding tries before a file on disk is given up as not a sound.
  static constexpr int kDecodeTries = 3;

  bool Open() const { return open_; }
  bool Prepare(engine::AudioClip& clip) override;
  void Play(const engine::PlayRequest& request) override;
  void Stop(engine::VoiceId voice) override;
  void Pause(engine::VoiceId voice) override;
  void Resume(engine::VoiceId voice) override;
  void SetGain(engine::VoiceId voice, float gain) override;
  bool IsPlaying(engine::VoiceId voice) const override;

  // Sounds the manifest could not give since the last call, for good.
  std::vector<std::string> TakeMissing();
  // Sounds that could not be had just now and wait for another try, each said once.
  std::vector<std::string> TakeDelayed();
  // Bytes of the sounds decoded and kept.
  size_t DecodedBytes() const;
  // Sounds not played for this long are let go, and decoded again when next played: a session
  // names every scene's sounds in turn. Called once per frame with the wall clock in seconds
  // (SDL's ticks).
  static constexpr double kForgetSeconds = 30;
  // Music that decodes to at most this many bytes (a loop of twenty seconds) is decoded once and
  // played as a sound; longer music is streamed.
  static constexpr size_t kDecodedMusicBytes = 3500 * 1024;
  void ForgetUnplayed(double now);

 private:
  struct Clip {
    std::vector<Mix_Chunk*> chunks;     // one is picked per play
    std::vector<Mix_Music*> streams;    // or, for music, one of these
    std::vector<std::string> waiting;   // files to try again
    engine::AudioClip* clip = nullptr;  // told its length once a late file loads
    bool stream = false;
    float volume = 1;
  };
  enum class Outcome { kLoaded, kLater, kNever };
  void LoadWaiting(Clip& c);
  Outcome LoadFile(const std::string& file, Clip& c);
  Outcome Failed(const std::string& file, bool opened, const std::string& why);
  static float Length(const Clip& c);
  static bool ShortLoop(Mix_Music* music);
  int ChannelOf(engine::VoiceId voice) const;
  void PlayMusic(const engine::PlayRequest& r, const Clip& c);
  void PlayChunk(const engine::PlayRequest& r, const Clip& c);
  bool Streamed(engine::VoiceId voice) const;  // the music, streamed rather than decoded

  const Manifest& manifest_;
  std::string root_;
  bool open_ = false;
  std::map<const engine::AudioClip*, Clip> clips_;
  struct Decoded {
    Mix_Chunk* chunk;
    double played;  // wall clock seconds: last played, or decoded
  };
  std::map<std::string, Decoded> files_;       // loaded files
  std::map<std::string, Mix_Music*> streams_;  // opened music files
  std::map<std::string, int> decodeFailures_;  // by file, while it may still be a sound
  std::set<std::string> givenUp_;
  std::set<std::string> delayedSaid_;
  engine::VoiceId streamVoice_ = 0;  // the voice the one music plays, 0 for none
  bool musicOnChannel_ = false;      // decoded, on a channel as a sound is
  float streamVolume_ = 1;
  std::vector<engine::VoiceId> owner_;  // per channel, the voice it plays
  std::map<engine::VoiceId, int> channels_;
  std::vector<std::string> missing_, delayed_;
  unsigned pick_ = 0;
};

// Linear gain to the mixer's 0..128 volume.
int MixVolume(float gain);

}  // namespace frontend
