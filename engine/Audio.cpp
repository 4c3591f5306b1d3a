/*
 * Turns requests from game objects into voices on a replaceable backend. A source takes a fresh
 * voice id from the audio system, works out a linear gain from its volume and its chain of mixers,
 * and sends both to the current backend: the installed device, or the silent recorder while there
 * is none or sound is hushed. Sources hold only ids, so a backend has to ignore calls for voices
 * that it no longer knows. Each frame a source with voices sends its gain again if it has changed.
 * The recorder makes no sound but dates the end of each voice on the unscaled clock.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"

namespace engine {

namespace {
// Any clock time is less than infinity, so a voice with this end counts as playing until it is
// stopped.
constexpr double kEndless = std::numeric_limits<double>::infinity();
constexpr float kSilentDecibels = -80;
}  // namespace

AudioClip::AudioClip(std::string path) : path_(std::move(path)) {
  size_t slash = path_.find_last_of('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// Silent backend -------------------------------------------------------------------------------

void SilentAudioBackend::Play(const PlayRequest& request) {
  if (!request.clip) return;
  ForgetEnded();
  // The oldest half goes at once, so a long session pays for it once in a while only.
  if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 2);
  log_.push_back(
      {request.clip->Path(), request.voice, request.loop, request.oneShot, request.gain});
  // A clip of 1.5 s played at unscaled time 10 ends at 11.5. A one-shot of unknown length gets the
  // present time, and since IsPlaying compares with a strict less-than, it has ended by the first
  // time anyone asks.
  double ends = kEndless;
  if (!request.loop && request.clip->length > 0)
    ends = clock_.UnscaledTime() + request.clip->length;
  else if (request.oneShot)
    ends = clock_.UnscaledTime();
  voices_[request.voice] = Voice{ends, request.gain, false};
}

void SilentAudioBackend::ForgetEnded() {
  // Looked over only once the map has grown since the last time, so each play costs little.
  if (voices_.size() < forgetAt_) return;
  double now = clock_.UnscaledTime();
  for (auto it = voices_.begin(); it != voices_.end();)
    it = now >= it->second.endsAt ? voices_.erase(it) : std::next(it);
  // The next sweep waits until the map has doubled: with 100 voices left it comes at 200, with 10
  // left at the floor of 64.
  forgetAt_ = std::max<size_t>(kForgetAbove, 2 * voices_.size());
}

void SilentAudioBackend::Stop(VoiceId voice) {
  voices_.erase(voice);
}

void SilentAudioBackend::Pause(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void SilentAudioBackend::Resume(VoiceId voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

// Changes the live voice only; the log keeps the gain with which the play began.
void SilentAudioBackend::SetGain(VoiceId voice, float gain) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && clock_.UnscaledTime() < it->second.endsAt;
}

// A clip logged as "Sounds/perc" is counted for "Sounds/perc" and for "perc", but not for "Sounds"
// or "erc".
int SilentAudioBackend::PlayCount(std::string_view clip) const {
  return static_cast<int>(std::count_if(log_.begin(), log_.end(), [clip](const Played& p) {
    if (p.clip == clip) return true;
    size_t slash = p.clip.find_last_of('/');
    return slash != std::string::npos && std::string_view(p.clip).substr(slash + 1) == clip;
  }));
}

// The -1 cannot be mistaken for a source's gain, because sources clamp their volume and scale at
// 0.
float SilentAudioBackend::GainOf(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? -1.0f : it->second.gain;
}

bool SilentAudioBackend::IsPaused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.paused;
}

// Mixers ---------------------------------------------------------------------------------------

float DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDecibels)) return 0;  // NaN is silent too
  // Twenty decibels are a factor of ten in amplitude: 0 dB gives 1, -20 dB gives 0.1 and +20 dB
  // gives 10.
  return std::pow(10.0f, decibels / 20.0f);
}

void AudioMixer::ExposeVolume(std::string parameter, float decibels) {
  volumes_[std::move(parameter)] = decibels;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  auto it = volumes_.find(parameter);
  if (it == volumes_.end()) return false;
  it->second = decibels;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  auto it = volumes_.find(parameter);
  if (it == volumes_.end()) return false;
  decibels = it->second;
  return true;
}

// Walks from the new parent along its outputs; meeting this mixer there means a loop, in which
// Gain would recurse without end. With A already routed to B, B refuses A. Null detaches the
// mixer.
bool AudioMixer::SetOutput(AudioMixer* parent) {
  for (AudioMixer* m = parent; m; m = m->output_)
    if (m == this) return false;
  output_ = parent;
  return true;
}

// Every exposed parameter multiplies in, so one at -20 dB under a parent at -20 dB gives 0.01, and
// a single silent one mutes everything below it.
float AudioMixer::Gain() const {
  float gain = 1;
  for (auto& [name, db] : volumes_)
    gain *= DecibelsToGain(db);
  return output_ ? gain * output_->Gain() : gain;
}

// Sources --------------------------------------------------------------------------------------

AudioSource::~AudioSource() {
  // A source freed without its removal hook (never awoken) still leaves no voice behind.
  if (!system_) return;
  // The pointer to the system is a plain one, so the system must outlive every source that has
  // played.
  AudioBackend& backend = system_->Backend();
  if (voice_) backend.Stop(voice_);
  for (const Shot& s : shots_)
    backend.Stop(s.voice);
}

// Looked up on the first play and kept. While system_ is null no voice was ever started, which is
// why the other methods can return early on it.
AudioSystem& AudioSource::System() {
  if (!system_) system_ = &engine().Audio();
  return *system_;
}

float AudioSource::EffectiveGain() const {
  float gain = std::max(0.0f, volume);
  return outputMixer ? gain * outputMixer->Gain() : gain;
}

void AudioSource::Play() {
  AudioBackend& backend = System().Backend();
  if (voice_) backend.Stop(voice_);
  voice_ = 0;
  paused_ = false;
  // The old voice has been stopped by now, so a source without a usable clip falls silent instead
  // of playing on.
  if (!clip || !clip->available) return;
  voice_ = System().NewVoice();
  sentGain_ = EffectiveGain();
  backend.Play({voice_, clip, loop, false, sentGain_});
}

void AudioSource::Stop() {
  if (!system_) return;
  AudioBackend& backend = system_->Backend();
  if (voice_) backend.Stop(voice_);
  for (const Shot& s : shots_)
    backend.Stop(s.voice);
  voice_ = 0;
  paused_ = false;
  shots_.clear();
}

void AudioSource::Pause() {
  if (!system_ || paused_) return;
  paused_ = true;
  AudioBackend& backend = system_->Backend();
  if (voice_) backend.Pause(voice_);
  for (const Shot& s : shots_)
    backend.Pause(s.voice);
}

void AudioSource::UnPause() {
  if (!system_ || !paused_) return;
  paused_ = false;
  AudioBackend& backend = system_->Backend();
  if (voice_) backend.Resume(voice_);
  for (const Shot& s : shots_)
    backend.Resume(s.voice);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot || !oneShot->available) return;
  AudioBackend& backend = System().Backend();
  // Ended shots are dropped here so that the list does not grow with each play; paused ones still
  // count as playing and stay.
  std::erase_if(shots_, [&](const Shot& s) { return !backend.IsPlaying(s.voice); });
  // The scale is kept apart from the gain so that PushGains can apply it again: a shot of scale
  // 0.5 goes from 0.25 to 0.5 when the volume rises from 0.5 to 1.
  Shot shot{System().NewVoice(), std::max(0.0f, volumeScale)};
  shots_.push_back(shot);
  backend.Play({shot.voice, oneShot, false, true, EffectiveGain() * shot.scale});
}

bool AudioSource::isPlaying() const {
  return voice_ != 0 && !paused_ && system_ && system_->Backend().IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
  if (!system_ || (!voice_ && shots_.empty())) return;
  PushGains();
}

void AudioSource::PushGains() {
  float gain = EffectiveGain();
  // Unchanged inputs give exactly the same float, so a steady source makes no backend calls.
  if (gain == sentGain_) return;
  sentGain_ = gain;
  AudioBackend& backend = system_->Backend();
  if (voice_) backend.SetGain(voice_, gain);
  for (const Shot& s : shots_)
    backend.SetGain(s.voice, gain * s.scale);
}

void AudioSource::Reflect(Reflection& r) {
  r.Field("loop", loop);
  r.Field("volume", volume);
  r.Field("playOnAwake", playOnAwake);
  r.Value("clip", [this] { return clip ? nlohmann::json(clip->Path()) : nlohmann::json(); });
  r.Value("outputMixer",
          [this] { return outputMixer ? nlohmann::json(outputMixer->Name()) : nlohmann::json(); });
  r.Field("outputGroup", outputGroup);
  r.Value("isPlaying", [this] { return isPlaying(); });
  r.Operation("Play", [this] { Play(); });
  r.Operation("Stop", [this] { Stop(); });
  r.Operation("Pause", [this] { Pause(); });
  r.Operation("UnPause", [this] { UnPause(); });
}

// System ---------------------------------------------------------------------------------------

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), silent_(engine.GameClock()), active_(&silent_) {}

AudioSystem::~AudioSystem() = default;

AudioClip* AudioSystem::LoadClip(std::string_view path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second.get();
  auto clip = std::make_unique<AudioClip>(std::string(path));
  // Asks active_ and not Backend(), so the device prepares clips even during a hush. A clip that
  // fails is stored too and is not tried again on the next load.
  clip->available = active_->Prepare(*clip);
  return clips_.emplace(std::string(path), std::move(clip)).first->second.get();
}

AudioMixer& AudioSystem::Mixer(std::string_view name) {
  auto it = mixers_.find(name);
  if (it == mixers_.end())
    it = mixers_.emplace(std::string(name), std::make_unique<AudioMixer>(std::string(name))).first;
  return *it->second;
}

AudioMixer* AudioSystem::FindMixer(std::string_view name) const {
  auto it = mixers_.find(name);
  return it == mixers_.end() ? nullptr : it->second.get();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  custom_ = std::move(backend);
  // Assigning custom_ has just destroyed the former device, so active_ must be pointed anew before
  // anything is prepared.
  active_ = custom_ ? custom_.get() : static_cast<AudioBackend*>(&silent_);
  // Clips loaded before the switch get their sound from the new backend.
  for (auto& [path, clip] : clips_)
    clip->available = active_->Prepare(*clip);
}

void AudioSystem::Hush(bool hushed) {
  if (hushed == hushed_) return;
  // A paused loop (the hero's steps while it stands) comes back paused, so it can resume.
  std::vector<std::pair<AudioSource*, bool>> looping;
  // The list is made before hushed_ changes, because isPlaying asks the current backend and only
  // the recorder knows these voices.
  if (!hushed) {
    for (AudioSource* source : engine_.FindObjectsOfType<AudioSource>())
      if (source->loop && (source->isPlaying() || source->isPaused()))
        looping.emplace_back(source, source->isPaused());
  }
  hushed_ = hushed;
  // Play now reaches the device and takes a new voice id there; sounds that do not loop are not
  // started again.
  for (auto [source, paused] : looping) {
    source->Play();
    if (paused) source->Pause();
  }
}

SilentAudioBackend* AudioSystem::Recorder() {
  return Hushed() || active_ == &silent_ ? &silent_ : nullptr;
}

}  // namespace engine
