#pragma once

#include "engine/Vibrator.h"

struct _SDL_Haptic;

namespace frontend {

// The device's rumble as SDL's haptic layer offers it (a phone's vibration motor, a game
// controller's): the engine's vibrator pulses it while this lives. Where there is none, the
// vibrator is left as it was.
class Rumble {
 public:
  explicit Rumble(engine::Vibrator& vibrator);
  ~Rumble();
  Rumble(const Rumble&) = delete;
  Rumble& operator=(const Rumble&) = delete;

 private:
  engine::Vibrator& vibrator_;
  _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace frontend
