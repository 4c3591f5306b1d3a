#pragma once

#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "progression/ShopRules.h"

// The shop's message tip: an animator whose object carries the text; "State" 1 shows it.
namespace ShopTip {

// Writes the refusal's text and shows the tip; false when there is nothing to tell (the caller
// then schedules no hiding).
bool Show(engine::Animator* tip, ShopRules::Refusal refusal);
void Hide(engine::Animator* tip);
// {"State", "text"} for the harness's dump; null without a tip.
nlohmann::json Dump(const engine::Animator* tip);

}  // namespace ShopTip
