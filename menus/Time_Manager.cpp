#include "menus/Time_Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "level/BattleView.h"

engine::Ref<Time_Manager> Time_Manager::instance;

std::string CountdownLabel(float secondsLeft) {
  // A long last frame can overshoot by more than a second: never a negative label.
  double u = std::max(static_cast<double>(secondsLeft) + 1, 0.0);
  // 119.5 seconds left make u 120.5, shown as 02:00.
  int minutes = static_cast<int>(std::floor(u / 60));
  int seconds = static_cast<int>(std::floor(std::fmod(u, 60.0)));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

void Time_Manager::Awake() {
  if (!instance) instance = this;
}

const GameManager* Time_Manager::Battle() const {
  return battleController ? BattleView::On(*battleController) : nullptr;
}

void Time_Manager::Update() {
  if (!timerIsRunning) return;
  if (const GameManager* battle = Battle()) {
    // An end already pending (the last enemy fell, or the hero) is the battle's end: running out
    // meanwhile would turn a win into the score panel.
    if (BattleView::Finished(*battle) || BattleView::EndPending(*battle)) {
      timerIsRunning = false;
      return;
    }
    if (BattleView::LessonHoldsBoard(*battle)) return;
  }
  if (timeIsRemaining > 0) {
    timeIsRemaining -= DeltaTime();
    if (timeText) timeText->text = CountdownLabel(timeIsRemaining);
    return;
  }
  timeIsRemaining = 0;
  timerIsRunning = false;
  if (battleController) engine().SendMessage(battleController, "FinishTouranment");
}

void Time_Manager::Reflect(engine::Reflection& r) {
  r.Field("timeIsRemaining", timeIsRemaining);
  r.Field("timerIsRunning", timerIsRunning);
}
