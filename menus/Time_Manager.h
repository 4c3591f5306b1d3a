#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

class GameManager;

// The tournament's two-minute countdown on the battle's timer object: it runs in game time (a
// pause stops it) and ends the battle through the controller's FinishTouranment. It counts only
// time the player can use: it holds while a lesson keeps the board closed, and stops for good
// with the battle's own end, whichever came first.
class Time_Manager : public engine::Behaviour {
 public:
  float timeIsRemaining = 120;
  bool timerIsRunning = true;
  engine::Text* timeText = nullptr;
  engine::GameObject* battleController = nullptr;  // receives "FinishTouranment"
  static engine::Ref<Time_Manager> instance;

  void Awake() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Time_Manager"; }

 private:
  const GameManager* Battle() const;
};

// "{0:00}:{1:00}" of the seconds left plus one: 02:00 at the start, 00:01 in the last second.
std::string CountdownLabel(float secondsLeft);
