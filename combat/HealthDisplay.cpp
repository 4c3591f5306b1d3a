/*
 * Moves the shown health number and the bar's fill one step nearer to the real health per call,
 * while the caller keeps both values between calls.
 */
#include "combat/HealthDisplay.h"

#include "combat/TurnRules.h"
#include "engine/Format.h"

float HealthDisplay::CountToward(float shown, float health) {
  float target = Shown(health);
  // From 100 toward 92 one call gives 95 and the next 92; at most one of the two loops runs.
  for (int i = 0; i < kCountSteps && shown < target; ++i)
    shown += 1;
  for (int i = 0; i < kCountSteps && shown > target; ++i)
    shown -= 1;
  return shown;
}

float HealthDisplay::FillToward(float fill, float health, float maximum, float frameTime) {
  float target = maximum > 0 ? health / maximum : 0;
  return TurnRules::Approach(fill, target, 3, frameTime);
}

std::string HealthDisplay::Label(float shown, float maximum) {
  return engine::FloatText(shown) + "/" + engine::FloatText(maximum);
}

float HealthDisplay::Shown(float health) {
  return static_cast<float>(engine::RoundHalfEven(health));
}
