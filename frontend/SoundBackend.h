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
class SoundBackend : public engine::AudioBackend {
 public:
  SoundBackend(const Manifest& manifest, std::string root);
  ~SoundBackend() override;
  SoundBackend(const SoundBackend&) = delete;
  SoundBackend& operator=(const SoundBackend&) = delete;

  bool Open() const { return open_; }
  bool Prepare(engine::AudioClip& clip) override;
  void Play(const engine::PlayRequest& request) override;
  void Stop(engine::VoiceId voice) override;
  void Pause(engine::VoiceId voice) override;
  void Resume(engine::VoiceId voice) override;
  void SetGain(engine::VoiceId voice, float gain) override;
  bool IsPlaying(engine::VoiceId voice) const override;

  // Sounds the manifest could not give since the last call.
  std::vector<std::string> TakeMissing();

 private:
  struct Clip {
    std::vector<Mix_Chunk*> chunks;   // one is picked per play
    std::vector<Mix_Music*> streams;  // or, for music, one of these
    float volume = 1;
  };
  int ChannelOf(engine::VoiceId voice) const;
  bool PrepareStreams(const SoundSpec& recipe, Clip& c, engine::AudioClip& clip);
  void PlayStream(const engine::PlayRequest& r, const Clip& c);

  const Manifest& manifest_;
  std::string root_;
  bool open_ = false;
  std::map<const engine::AudioClip*, Clip> clips_;
  std::map<std::string, Mix_Chunk*> files_;
  std::map<std::string, Mix_Music*> streams_;
  engine::VoiceId streamVoice_ = 0;  // the voice the one music stream plays, 0 for none
  float streamVolume_ = 1;
  std::vector<engine::VoiceId> owner_;  // per channel, the voice it plays
  std::map<engine::VoiceId, int> channels_;
  std::vector<std::string> missing_;
  unsigned pick_ = 0;
};

// Linear gain to the mixer's 0..128 volume.
int MixVolume(float gain);

}  // namespace frontend
