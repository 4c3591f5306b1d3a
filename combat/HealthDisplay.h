#pragma once

#include <string>

#include "fx/HitNumbers.h"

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

// How a blow was held back, as the word under its number says.
enum class Guard { None, Resisted, Protected, Shielded, Blocked };

// The number of a change of health where it lands: a hit of the hero's attack colour `code` on
// an enemy (bigger when heavy), an enemy's blow on the hero, or a heal. The sign tells a loss
// from a heal and the size a heavy hit, so they read without their colours; a change that
// rounds to nothing shows only its guard's word, if any.
HitNumbers::Pop AttackPop(float change, int code, bool heavy, Guard guard);
HitNumbers::Pop StrikePop(float change, Guard guard);
HitNumbers::Pop HealPop(float change);
// What a change did to health once it is kept between 0 and the maximum, as the bar shows it.
float Landed(float before, float after, float maximum);

}  // namespace HealthDisplay
