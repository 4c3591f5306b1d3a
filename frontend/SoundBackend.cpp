#include "frontend/SoundBackend.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "frontend/Browser.h"

namespace frontend {
namespace {

constexpr int kChannels = 32;

// The unsigned char parameter matters: tolower is undefined for negative values, which a plain
// char above 127 may have.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Absent or no plain file. A look that fails for another reason proves nothing.
bool NotInPackage(const std::string& path) {
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (st.type() == std::filesystem::file_type::not_found) return true;
  return !ec && st.type() != std::filesystem::file_type::regular;
}

double Seconds() {
  return static_cast<double>(SDL_GetTicks64()) / 1000;
}

}  // namespace

int MixVolume(float gain) {
  // Written as a negation so that NaN also gives silence. A gain of 0.5 gives 64, and anything
  // above 1 is held at 128.
  if (!(gain > 0)) return 0;
  return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

SoundBackend::SoundBackend(const Manifest& manifest, std::string root)
    : manifest_(manifest), root_(std::move(root)) {
  // Any early return leaves open_ false, which turns Play and the destructor into no-ops.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  owner_.assign(kChannels, 0);
  open_ = true;
}

SoundBackend::~SoundBackend() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, file] : files_)
    if (file.chunk) Mix_FreeChunk(file.chunk);
  for (auto& [path, music] : streams_)
    if (music) Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundBackend::Prepare(engine::AudioClip& clip) {
  const SoundSpec* recipe = manifest_.Sound(clip.Path());
  if (!recipe) recipe = manifest_.Sound(clip.Name());
  if (!recipe) recipe = manifest_.Sound(Lower(clip.Name()));
  if (!recipe) {
    missing_.push_back(clip.Path());
    return false;
  }
  Clip c;
  c.clip = &clip;
  c.volume = recipe->volume;
  c.stream = recipe->stream;
  if (open_) c.waiting = recipe->files;
  LoadWaiting(c);
  bool ok = !open_ || !c.chunks.empty() || !c.streams.empty() || !c.waiting.empty();
  clips_[&clip] = std::move(c);
  return ok;
}

// Each file still waiting is tried; only those that may yet load keep waiting.
void SoundBackend::LoadWaiting(Clip& c) {
  std::erase_if(c.waiting, [&](const std::string& f) { return LoadFile(f, c) != Outcome::kLater; });
  // A clip whose sound was let go and is not back yet keeps the length it had.
  if (!c.chunks.empty() || !c.streams.empty() || c.clip->length <= 0) c.clip->length = Length(c);
}

SoundBackend::Outcome SoundBackend::LoadFile(const std::string& f, Clip& c) {
  if (auto it = streams_.find(f); c.stream && it != streams_.end()) {
    c.streams.push_back(it->second);
    return Outcome::kLoaded;
  }
  if (auto it = files_.find(f); it != files_.end()) {  // a sound, or music decoded
    c.chunks.push_back(it->second.chunk);
    return Outcome::kLoaded;
  }
  if (givenUp_.contains(f)) return Outcome::kNever;
  std::string path = root_ + "/" + f;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return Failed(f, false, std::strerror(errno));
  if (c.stream) {
    // Music is opened, not decoded: a long track decoded whole held up the scene that named it
    // for a tenth of a second and more, and took megabytes.
    Mix_Music* music = Mix_LoadMUS_RW(rw, 1);
    if (!music) return Failed(f, true, Mix_GetError());
    if (!ShortLoop(music)) {
      c.streams.push_back(streams_[f] = music);
      return Outcome::kLoaded;
    }
    Mix_FreeMusic(music);
    rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return Failed(f, false, std::strerror(errno));
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) return Failed(f, true, Mix_GetError());
  files_[f] = {chunk, Seconds()};
  c.chunks.push_back(chunk);
  return Outcome::kLoaded;
}

// A battle's music is a loop of a quarter of a minute, decoded again on every turn of it: that
// alone kept a screen where nothing moves at half a percent of a core. Decoded once it costs a
// few megabytes and only its mixing.
bool SoundBackend::ShortLoop(Mix_Music* music) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  double seconds = Mix_MusicDuration(music);
  double bytes = seconds * freq * channels * (SDL_AUDIO_BITSIZE(format) / 8);
  return seconds > 0 && bytes <= static_cast<double>(kDecodedMusicBytes);
}

// A file that is not in the package stays missing. One that is there failed for a reason that
// may pass (the process had no file handle or memory free, as when many pictures are read at
// once): it is tried again, and only a file that opens but will not decode is given up, after
// a few tries.
SoundBackend::Outcome SoundBackend::Failed(const std::string& f, bool opened,
                                           const std::string& why) {
  bool gone = NotInPackage(root_ + "/" + f);
  // The page brings the files in parts: one not there yet is tried at the next play.
  if (gone && FilesStillComing()) return Outcome::kLater;
  if (gone || (opened && ++decodeFailures_[f] >= kDecodeTries)) {
    givenUp_.insert(f);
    missing_.push_back(gone ? f : f + " (" + why + ")");
    return Outcome::kNever;
  }
  if (delayedSaid_.insert(f).second) delayed_.push_back(f + " (" + why + ")");
  return Outcome::kLater;
}

float SoundBackend::Length(const Clip& c) {
  if (!c.streams.empty()) return static_cast<float>(Mix_MusicDuration(c.streams[0]));
  if (c.chunks.empty()) return 0;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  int bytesPerFrame = channels * (SDL_AUDIO_BITSIZE(format) / 8);
  if (freq <= 0 || bytesPerFrame <= 0) return 0;
  return static_cast<float>(c.chunks[0]->alen) / bytesPerFrame / freq;
}

// One music plays at a time, streamed or decoded: the menu's takes over from the battle's.
void SoundBackend::PlayMusic(const engine::PlayRequest& r, const Clip& c) {
  if (streamVoice_ != 0) Stop(streamVoice_);
  if (c.streams.empty()) {
    PlayChunk(r, c);
    streamVoice_ = ChannelOf(r.voice) >= 0 ? r.voice : 0;
    musicOnChannel_ = true;
    return;
  }
  Mix_Music* music = c.streams[pick_++ % c.streams.size()];
  if (Mix_PlayMusic(music, r.loop && !r.oneShot ? -1 : 1) != 0) return;
  streamVoice_ = r.voice;
  musicOnChannel_ = false;
  streamVolume_ = c.volume;
  Mix_VolumeMusic(MixVolume(r.gain * c.volume));
}

bool SoundBackend::Streamed(engine::VoiceId voice) const {
  return voice != 0 && voice == streamVoice_ && !musicOnChannel_;
}

int SoundBackend::ChannelOf(engine::VoiceId voice) const {
  auto it = channels_.find(voice);
  if (it == channels_.end()) return -1;
  int ch = it->second;
  // An entry counts only while the channel still belongs to that voice.
  return ch >= 0 && ch < kChannels && owner_[ch] == voice ? ch : -1;
}

void SoundBackend::Play(const engine::PlayRequest& r) {
  if (!open_ || !r.clip) return;
  auto it = clips_.find(r.clip);
  if (it == clips_.end()) return;
  Clip& c = it->second;
  if (!c.waiting.empty()) LoadWaiting(c);
  if (c.chunks.empty() && c.streams.empty()) return;
  if (c.stream)
    PlayMusic(r, c);
  else
    PlayChunk(r, c);
}

void SoundBackend::PlayChunk(const engine::PlayRequest& r, const Clip& c) {
  Mix_Chunk* chunk = c.chunks[pick_++ % c.chunks.size()];
  for (auto& [path, file] : files_)
    if (file.chunk == chunk) file.played = Seconds();
  int ch = Mix_PlayChannel(-1, chunk, r.loop && !r.oneShot ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return;
  Mix_Volume(ch, MixVolume(r.gain * c.volume));
  for (auto v = channels_.begin(); v != channels_.end();)
    v = v->second == ch ? channels_.erase(v) : std::next(v);
  owner_[ch] = r.voice;
  channels_[r.voice] = ch;
}

void SoundBackend::Stop(engine::VoiceId voice) {
  if (Streamed(voice)) {
    Mix_HaltMusic();
    streamVoice_ = 0;
    return;
  }
  if (voice != 0 && voice == streamVoice_) streamVoice_ = 0;
  int ch = ChannelOf(voice);
  if (ch >= 0) {
    Mix_HaltChannel(ch);
    owner_[ch] = 0;
  }
  channels_.erase(voice);
}

void SoundBackend::Pause(engine::VoiceId voice) {
  if (Streamed(voice)) Mix_PauseMusic();
  if (int ch = ChannelOf(voice); ch >= 0) Mix_Pause(ch);
}

void SoundBackend::Resume(engine::VoiceId voice) {
  if (Streamed(voice)) Mix_ResumeMusic();
  if (int ch = ChannelOf(voice); ch >= 0) Mix_Resume(ch);
}

void SoundBackend::SetGain(engine::VoiceId voice, float gain) {
  if (Streamed(voice)) Mix_VolumeMusic(MixVolume(gain * streamVolume_));
  int ch = ChannelOf(voice);
  if (ch < 0) return;
  float scale = 1;
  if (Mix_Chunk* chunk = Mix_GetChunk(ch))
    for (auto& [clip, c] : clips_)
      if (std::find(c.chunks.begin(), c.chunks.end(), chunk) != c.chunks.end()) scale = c.volume;
  Mix_Volume(ch, MixVolume(gain * scale));
}

bool SoundBackend::IsPlaying(engine::VoiceId voice) const {
  if (Streamed(voice)) return Mix_PlayingMusic() || Mix_PausedMusic();
  int ch = ChannelOf(voice);
  return ch >= 0 && (Mix_Playing(ch) || Mix_Paused(ch));
}

size_t SoundBackend::DecodedBytes() const {
  size_t bytes = 0;
  for (const auto& [path, file] : files_)
    if (file.chunk) bytes += file.chunk->alen;
  return bytes;
}

void SoundBackend::ForgetUnplayed(double now) {
  for (auto it = files_.begin(); it != files_.end();) {
    Mix_Chunk* chunk = it->second.chunk;
    bool sounding = it->second.played + kForgetSeconds > now;  // a looping sound, or paused
    for (int ch = 0; ch < kChannels && !sounding; ++ch)
      sounding = (Mix_Playing(ch) || Mix_Paused(ch)) && Mix_GetChunk(ch) == chunk;
    if (sounding) {
      ++it;
      continue;
    }
    // Its clips keep their length and wait for the file again, as for a file not read yet.
    for (auto& [key, c] : clips_)
      if (std::erase(c.chunks, chunk) > 0) c.waiting.push_back(it->first);
    Mix_FreeChunk(chunk);
    it = files_.erase(it);
  }
}

std::vector<std::string> SoundBackend::TakeMissing() {
  std::vector<std::string> out;
  out.swap(missing_);
  return out;
}

std::vector<std::string> SoundBackend::TakeDelayed() {
  std::vector<std::string> out;
  out.swap(delayed_);
  return out;
}

}  // namespace frontend
