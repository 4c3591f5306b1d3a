/*
 * Turns health values into what the player sees: a bar's fill, a counting label and the floating
 * number of a blow or heal. Nothing is stored here; the caller keeps the shown number and the fill
 * and passes them back in for the next frame. The label and the floating numbers both round
 * through Shown. Hits on either side go through LossPop, which passes a change that rounds above 0
 * on to HealPop.
 */
#include "combat/HealthDisplay.h"

#include <algorithm>
#include <cmath>

#include "board/TileCode.h"
#include "combat/TurnRules.h"
#include "engine/Format.h"

namespace {

constexpr float kHitSize = 60;
constexpr float kHeavyHitSize = 78;
constexpr float kHealSize = 54;
constexpr engine::Color kSwordColour{0.55f, 1, 0.45f, 1};
constexpr engine::Color kLightningColour{1, 0.87f, 0.3f, 1};
constexpr engine::Color kSkullColour{0.86f, 0.62f, 1, 1};
// Light enough to stand out in greyscale over the hero's grey armour too.
constexpr engine::Color kStrikeColour{1, 0.52f, 0.42f, 1};
constexpr engine::Color kHealColour{0.62f, 1, 0.72f, 1};
constexpr engine::Color kPlainColour{1, 1, 1, 1};

// "-18" or "+25": the whole number the health label counts by; empty when it rounds to 0.
std::string AmountText(float change) {
  float whole = HealthDisplay::Shown(change);
  if (whole == 0) return {};
  // The sign is written here and the digits come from the absolute value: -17.6 gives "-18", while
  // 0.5 rounds to the even 0 and has already returned empty.
  return (whole > 0 ? "+" : "-") + engine::FloatText(std::fabs(whole));
}

std::string NoteText(HealthDisplay::Guard guard) {
  switch (guard) {
    case HealthDisplay::Guard::Resisted:
      return "Resisted";
    case HealthDisplay::Guard::Protected:
      return "Protected";
    case HealthDisplay::Guard::Shielded:
      return "Shielded";
    case HealthDisplay::Guard::Blocked:
      return "Blocked";
    case HealthDisplay::Guard::None:
      break;
  }
  return {};
}

engine::Color AttackColour(int code) {
  switch (code) {
    case TileCode::Green:
      return kSwordColour;
    case TileCode::Yellow:
      return kLightningColour;
    case TileCode::Purple:
      return kSkullColour;
    default:
      return kPlainColour;
  }
}

// A loss in its own look; a change that healed after all (a defence above the blow) as a heal.
HitNumbers::Pop LossPop(float change, engine::Color colour, float size,
                        HealthDisplay::Guard guard) {
  // The rounded change decides, so +0.4 stays a loss with no number, and +2 takes the heal's
  // colour and size but keeps the guard's word.
  if (HealthDisplay::Shown(change) > 0) {
    HitNumbers::Pop heal = HealthDisplay::HealPop(change);
    heal.note = NoteText(guard);
    return heal;
  }
  return {AmountText(change), NoteText(guard), colour, size};
}

}  // namespace

HitNumbers::Pop HealthDisplay::AttackPop(float change, int code, bool heavy, Guard guard) {
  return LossPop(change, AttackColour(code), heavy ? kHeavyHitSize : kHitSize, guard);
}

HitNumbers::Pop HealthDisplay::StrikePop(float change, Guard guard) {
  return LossPop(change, kStrikeColour, kHitSize, guard);
}

HitNumbers::Pop HealthDisplay::HealPop(float change) {
  return {AmountText(change), {}, kHealColour, kHealSize};
}

float HealthDisplay::Landed(float before, float after, float maximum) {
  // From 30 health, a blow that leaves -20 of 100 counts as -30, not -50. The inner max keeps the
  // upper bound from dropping below 0, which std::clamp requires.
  return std::clamp(after, 0.0f, std::max(0.0f, maximum)) - before;
}

float HealthDisplay::CountToward(float shown, float health) {
  float target = Shown(health);
  // At most one of the two loops moves a whole `shown`: from 100 toward 93 it gives 95, then 93.
  for (int i = 0; i < kCountSteps && shown < target; ++i)
    shown += 1;
  for (int i = 0; i < kCountSteps && shown > target; ++i)
    shown -= 1;
  return shown;
}

float HealthDisplay::FillToward(float fill, float health, float maximum, float frameTime) {
  // A maximum of 0 would divide by zero, so the bar heads for empty instead.
  float target = maximum > 0 ? health / maximum : 0;
  return TurnRules::Approach(fill, target, 3, frameTime);
}

std::string HealthDisplay::Label(float shown, float maximum) {
  return engine::FloatText(shown) + "/" + engine::FloatText(maximum);
}

float HealthDisplay::Shown(float health) {
  return static_cast<float>(engine::RoundHalfEven(health));
}
