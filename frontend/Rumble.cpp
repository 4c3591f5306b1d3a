#include "frontend/Rumble.h"

#include <SDL.h>

namespace frontend {

namespace {

constexpr float kStrength = 0.8f;  // of the motor's full strength

}  // namespace

Rumble::Rumble(engine::Vibrator& vibrator) : vibrator_(vibrator) {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
      haptic_ = haptic;
    else
      SDL_HapticClose(haptic);
  }
  if (!haptic_) {
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return;
  }
  SDL_Haptic* haptic = haptic_;
  vibrator_.SetMotor([haptic](int milliseconds) {
    // A pulse the motor cannot play is one the player does not feel; nothing else to do.
    (void)SDL_HapticRumblePlay(haptic, kStrength, static_cast<Uint32>(milliseconds));
  });
}

Rumble::~Rumble() {
  if (!haptic_) return;
  vibrator_.SetMotor(nullptr);
  SDL_HapticClose(haptic_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

}  // namespace frontend
