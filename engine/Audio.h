#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

class Engine;
class Clock;
class AudioSystem;

// A sound loaded by resource path ("Sounds/perc"). The audio system owns every clip; loading
// the same path again gives the same clip, so clips compare by address.
class AudioClip {
 public:
  explicit AudioClip(std::string path);
  const std::string& Path() const { return path_; }
  // The last part of the path ("perc").
  const std::string& Name() const { return name_; }

  // Seconds; 0 while unknown. A backend that decodes the sound fills it in.
  float length = 0;
  // False when the backend could not find or decode the sound; playing it is then silent.
  bool available = true;

 private:
  std::string path_;
  std::string name_;
};

// One playing sound as the backend sees it. Ids are never reused within a run; 0 is none.
using VoiceId = std::uint64_t;

struct PlayRequest {
  VoiceId voice = 0;
  const AudioClip* clip = nullptr;
  bool loop = false;
  bool oneShot = false;  // played on top of the source's own clip, never looped
  float gain = 1;        // linear: source volume x mixer gains; may exceed 1 above 0 dB
};

// What a front end implements to make sound (the engine itself never touches a device).
// Every call comes from the main thread, inside a frame. Rules:
// - Prepare is called once per clip, when it is first loaded; it may decode the sound and set
//   clip.length, and returns false when the sound cannot be had (the clip is then silent).
// - Play starts the clip from its beginning as a new voice; the voice ends by itself at the
//   clip's end unless it loops, or on Stop. Stop, Pause, Resume and SetGain of a voice that has
//   ended are ignored.
// - IsPlaying is true from Play until the voice ends or is stopped, paused voices included.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool Prepare(AudioClip& clip) = 0;
  virtual void Play(const PlayRequest& request) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
};

// The backend of headless runs and tests: no sound, a record of the latest plays. A voice that
// does not loop ends once its clip's length has passed in unscaled time; a one-shot of unknown
// length ends at once, any other voice of unknown length plays until it is stopped. It runs for
// whole sessions (headless, a window without a sound device, every resumed battle caught up), so
// it forgets voices that have ended and keeps only the last kLogLimit plays.
class SilentAudioBackend : public AudioBackend {
 public:
  struct Played {
    std::string clip;  // the clip's path
    VoiceId voice;
    bool loop;
    bool oneShot;
    float gain;
  };

  static constexpr size_t kLogLimit = 4096;

  explicit SilentAudioBackend(const Clock& clock) : clock_(clock) {}

  bool Prepare(AudioClip&) override { return true; }
  void Play(const PlayRequest& request) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  bool IsPlaying(VoiceId voice) const override;

  // The latest plays, oldest first: at most kLogLimit.
  const std::vector<Played>& Log() const { return log_; }
  // Plays in the log of the clip with this path, or with this last path part ("DefCoverSFX").
  int PlayCount(std::string_view clip) const;
  bool WasPlayed(std::string_view clip) const { return PlayCount(clip) > 0; }
  void ClearLog() { log_.clear(); }
  // Gain last set for a voice still known to the backend; -1 when unknown.
  float GainOf(VoiceId voice) const;
  bool IsPaused(VoiceId voice) const;
  // Voices still known: those playing, paused or of unknown end.
  size_t VoiceCount() const { return voices_.size(); }

 private:
  void ForgetEnded();

  struct Voice {
    double endsAt;  // unscaled seconds; infinity while the end is unknown or it loops
    float gain;
    bool paused;
  };
  const Clock& clock_;
  std::vector<Played> log_;
  std::map<VoiceId, Voice> voices_;
  static constexpr size_t kForgetAbove = 64;
  size_t forgetAt_ = kForgetAbove;  // the size at which ended voices are next looked for
};

// A mixer of the audio system: exposed volume parameters in decibels (0 = full volume,
// -80 or below = silent) attenuate every source routed to it and to mixers routed into it.
class AudioMixer {
 public:
  explicit AudioMixer(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  void ExposeVolume(std::string parameter, float decibels = 0);
  // False, and nothing changes, for a parameter that was not exposed.
  bool SetFloat(std::string_view parameter, float decibels);
  [[nodiscard]] bool GetFloat(std::string_view parameter, float& decibels) const;

  // Sends this mixer's output through another one; a loop is refused.
  bool SetOutput(AudioMixer* parent);
  // Linear gain of everything routed here, parents included.
  float Gain() const;

 private:
  std::string name_;
  std::map<std::string, float, std::less<>> volumes_;
  AudioMixer* output_ = nullptr;
};

float DecibelsToGain(float decibels);

// Plays clips on its object. It plays on in a paused game (time scale 0); the game pauses it
// itself. It stops when disabled and when its object is removed.
class AudioSource : public Behaviour {
 public:
  AudioClip* clip = nullptr;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = true;  // plays `clip` each time the source is enabled
  AudioMixer* outputMixer = nullptr;
  std::string outputGroup;  // the mixer group's name, shown to the harness

  ~AudioSource() override;

  // Starts `clip` from the beginning, replacing what the source itself was playing.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once on top of whatever plays; the source's own clip is left alone.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
  // The source's own clip is sounding (not paused, not ended).
  bool isPlaying() const;
  bool isPaused() const { return paused_ && voice_ != 0; }
  float EffectiveGain() const;

  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }
  void Update() override;  // follows volume and mixer changes
  const char* TypeName() const override { return "AudioSource"; }
  void Reflect(Reflection& r) override;

 private:
  struct Shot {
    VoiceId voice;
    float scale;
  };
  AudioSystem& System();
  void PushGains();

  AudioSystem* system_ = nullptr;
  VoiceId voice_ = 0;
  float sentGain_ = -1;
  bool paused_ = false;
  std::vector<Shot> shots_;
};

// Clips, mixers and the backend of one engine.
class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The clip of a resource path; never null, so bad data only makes a sound go missing.
  AudioClip* LoadClip(std::string_view path);
  // The mixer of this name, made on first use.
  AudioMixer& Mixer(std::string_view name);
  AudioMixer* FindMixer(std::string_view name) const;

  // The front end installs its device here; null goes back to the silent recorder.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return hushed_ ? silent_ : *active_; }
  // While hushed every sound goes to the silent recorder (clips are still prepared by the
  // device): a battle caught up at full speed makes no noise. Ending the hush starts the
  // looping sounds that are still on (paused ones too, kept paused) again on the device, from
  // their beginning.
  void Hush(bool hushed);
  bool Hushed() const { return hushed_; }
  // The recorder when it is the active backend, else null.
  SilentAudioBackend* Recorder();

  VoiceId NewVoice() { return nextVoice_++; }
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
  SilentAudioBackend silent_;
  std::unique_ptr<AudioBackend> custom_;
  AudioBackend* active_;
  bool hushed_ = false;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
  std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> mixers_;
  VoiceId nextVoice_ = 1;
};

}  // namespace engine
