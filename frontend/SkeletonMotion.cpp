#include "frontend/SkeletonMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace frontend {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBobRate = 4;  // steps per second of the idle bob, as the art's own idle frames

// How long the drawn movements that end take, in seconds.
constexpr float kLungeSeconds = 0.45f, kCastSeconds = 0.6f, kHitSeconds = 0.35f,
                kFadeSeconds = 1.2f;

// Whether a drawn movement still changes the picture `t` seconds after it began.
bool Moves(Motion motion, double t) {
  switch (motion) {
    case Motion::Walk:
      return true;
    case Motion::Lunge:
      return t < kLungeSeconds;
    case Motion::Cast:
      return t < kCastSeconds;
    case Motion::Hit:
      return t < kHitSeconds;
    case Motion::Fade:
      return t < kFadeSeconds;
    case Motion::Bob:  // notes its own steps
    case Motion::Guard:
    case Motion::None:
      return false;
  }
  return false;
}

}  // namespace

MotionPose PoseAt(Motion motion, double t, float facing) {
  MotionPose p;
  float ft = static_cast<float>(t);
  switch (motion) {
    case Motion::Bob: {
      // A slow breath: drawn in steps of 1/kBobRate s, so an idle scene is redrawn that often,
      // not every frame.
      float step = std::floor(ft * kBobRate);
      p.nextStep = (step + 1) / kBobRate;
      p.dy = 0.015f * std::sin(step / kBobRate * 2 * kPi / 1.8f);
      break;
    }
    case Motion::Walk:
      p.dy = 0.03f * std::fabs(std::sin(ft * 2 * kPi / 0.5f));
      break;
    case Motion::Lunge: {
      float k = engine::Clamp01(ft / kLungeSeconds);
      p.dx = 0.22f * std::sin(k * kPi) * facing;
      p.dy = 0.04f * std::sin(k * kPi);
      break;
    }
    case Motion::Cast: {
      float k = engine::Clamp01(ft / kCastSeconds);
      p.dy = 0.05f * std::sin(k * kPi);
      p.flash = 0.5f * std::sin(k * kPi);
      break;
    }
    case Motion::Hit: {
      float k = engine::Clamp01(ft / kHitSeconds);
      p.dx = -0.05f * std::sin(ft * 60) * (1 - k) * facing;
      p.flash = (1 - k) * 0.9f;
      break;
    }
    case Motion::Fade: {
      float k = engine::Clamp01(ft / kFadeSeconds);
      p.alpha = 1 - k;
      p.dy = -0.08f * k;
      break;
    }
    case Motion::Guard:
      p.dx = -0.04f * facing;
      break;
    case Motion::None:
      break;
  }
  p.moving = Moves(motion, t);
  return p;
}

FrameStep FrameAt(int frames, float fps, bool looping, double t) {
  FrameStep step;
  int index = static_cast<int>(t * fps);
  if (frames > 1 && fps > 0 && (looping || index < frames - 1))
    step.next = (std::floor(t * fps) + 1) / fps;
  step.index = looping ? index % frames : std::min(index, frames - 1);
  return step;
}

}  // namespace frontend
