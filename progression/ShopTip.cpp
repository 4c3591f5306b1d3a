/*
 * Shows and hides the shop's message through the animator's "State" integer, writing the refusal's
 * text into the label found among the object's children.
 */
#include "progression/ShopTip.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace ShopTip {

namespace {

engine::Text* Label(const engine::Animator& tip) {
  return tip.gameObject().GetComponentInChildren<engine::Text>(true);
}

}  // namespace

bool Show(engine::Animator* tip, ShopRules::Refusal refusal) {
  std::string_view text = ShopRules::TipText(refusal);
  if (text.empty() || !tip) return false;
  // The text is set before the tip appears; a tip without a label is still shown and still returns
  // true.
  if (engine::Text* label = Label(*tip)) label->text = std::string(text);
  tip->SetInteger("State", 1);
  return true;
}

void Hide(engine::Animator* tip) {
  if (tip) tip->SetInteger("State", 0);
}

nlohmann::json Dump(const engine::Animator* tip) {
  if (!tip) return nullptr;
  const engine::Text* label = Label(*tip);
  return {{"State", tip->GetInteger("State")}, {"text", label ? label->text : std::string()}};
}

}  // namespace ShopTip
