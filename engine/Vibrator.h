#pragma once

#include <functional>

namespace engine {

// The device's vibration motor, where it has one: the front end gives the real one (a phone's
// rumble, the page's vibration call). Without one a pulse does nothing.
class Vibrator {
 public:
  using Motor = std::function<void(int milliseconds)>;

  void SetMotor(Motor motor) { motor_ = std::move(motor); }
  bool Present() const { return static_cast<bool>(motor_); }
  void Pulse(int milliseconds) const {
    if (motor_) motor_(milliseconds);
  }

 private:
  Motor motor_;
};

}  // namespace engine
