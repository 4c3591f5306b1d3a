#pragma once

#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "progression/ShopRules.h"

// The shop's message tip: an animator whose object carries the text; "State" 1 shows it. Several
// entries may share one tip, so each message holds it for its own full time: an earlier
// message's hide gives back its hold and leaves a later message standing.
namespace ShopTip {

// Writes the refusal's text, shows the tip and takes a hold on it; false when there is nothing
// to tell (the caller then schedules no hiding).
bool Show(engine::Animator* tip, ShopRules::Refusal refusal);
// Gives back one hold; the tip hides once no message holds it.
void Hide(engine::Animator* tip);
// {"State", "text"} for the harness's dump; null without a tip.
nlohmann::json Dump(const engine::Animator* tip);

}  // namespace ShopTip
