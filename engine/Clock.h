#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Game time counts in ticks of 1/60000 s so that delays and fixed steps of 1/60 s compare
// exactly: a call due 0.4 s from now runs after exactly 24 frames of 1/60 s.
using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 60000;

inline Ticks SecondsToTicks(double seconds) {
  return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
inline double TicksToSeconds(Ticks t) {
  return static_cast<double>(t) / kTicksPerSecond;
}

// The step of every fixed-step driver (the harness, the bot, the demo, the tests, a journaled
// battle, a window's picture): 1000 ticks. A journal plays again only where all of them agree.
inline constexpr double kFixedStep = 1.0 / 60.0;

class Clock {
 public:
  // Advances by one frame of the given real duration; the scaled clock follows the time scale.
  void Advance(double realSeconds) {
    Ticks real = SecondsToTicks(realSeconds);
    unscaledTicks_ += real;
    scaledRemainder_ += static_cast<double>(real) * timeScale_;
    Ticks scaled = static_cast<Ticks>(std::floor(scaledRemainder_ + 1e-9));
    scaledRemainder_ -= static_cast<double>(scaled);
    ticks_ += scaled;
    deltaTicks_ = scaled;
    unscaledDeltaTicks_ = real;
    ++frameCount_;
  }

  // `frames` frames of the given real duration while the time scale is 0: only the unscaled
  // clock and the frame count move, exactly as that many Advance calls would move them. False,
  // and nothing moves, while the scaled clock runs.
  bool AdvanceStopped(std::uint64_t frames, double realSeconds) {
    if (timeScale_ != 0) return false;
    if (frames == 0) return true;
    Ticks real = SecondsToTicks(realSeconds);
    unscaledTicks_ += real * static_cast<Ticks>(frames);
    deltaTicks_ = 0;
    unscaledDeltaTicks_ = real;
    frameCount_ += frames;
    return true;
  }

  float DeltaTime() const { return static_cast<float>(TicksToSeconds(deltaTicks_)); }
  float UnscaledDeltaTime() const {
    return static_cast<float>(TicksToSeconds(unscaledDeltaTicks_));
  }
  double Time() const { return TicksToSeconds(ticks_); }
  double UnscaledTime() const { return TicksToSeconds(unscaledTicks_); }
  Ticks Now() const { return ticks_; }
  Ticks UnscaledNow() const { return unscaledTicks_; }
  Ticks DeltaTicks() const { return deltaTicks_; }
  std::uint64_t FrameCount() const { return frameCount_; }

  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

 private:
  Ticks ticks_ = 0;
  Ticks unscaledTicks_ = 0;
  Ticks deltaTicks_ = 0;
  Ticks unscaledDeltaTicks_ = 0;
  double scaledRemainder_ = 0;
  std::uint64_t frameCount_ = 0;
  float timeScale_ = 1.0f;
};

}  // namespace engine
