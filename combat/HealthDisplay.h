#pragma once

#include <string>

// The health bar and the counting label that the hero and every enemy show.
namespace HealthDisplay {

// Steps per frame of the counting label.
inline constexpr int kCountSteps = 5;

// A whole number `shown` one frame later: up to five steps of 1 toward `health` rounded (halves
// to the even neighbour), never past it.
float CountToward(float shown, float health);
// The bar's fill one frame later: the fraction clamp01(3 x frame time) of the way to
// health / maximum (0 when there is no maximum yet).
float FillToward(float fill, float health, float maximum, float frameTime);
// "180/250": both numbers in the default decimal form of a float.
std::string Label(float shown, float maximum);
// The label's starting value: the health rounded, so counting stays on whole numbers.
float Shown(float health);

}  // namespace HealthDisplay
