#pragma once

#include "engine/Math.h"

// How a settings control shows what is chosen: lit, against dimmed for what is not. The words
// on the buttons say it too, so it reads without colour.
namespace ChoiceLook {

inline constexpr engine::Color kLit = engine::Color::White();
inline constexpr engine::Color kDimmed{0.42f, 0.42f, 0.42f, 1};
inline constexpr engine::Color kDimmedCaption{0.7f, 0.7f, 0.7f, 1};

}  // namespace ChoiceLook
