#include "progression/ShopTip.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace ShopTip {

namespace {

engine::Text* Label(const engine::Animator& tip) {
  return tip.gameObject().GetComponentInChildren<engine::Text>(true);
}

// The messages the tip shows and has not yet hidden, kept with the tip whoever shares it.
struct Holds : engine::Component {
  int count = 0;
};

Holds& HoldsOf(engine::Animator& tip) {
  if (auto* holds = tip.gameObject().GetComponent<Holds>()) return *holds;
  return tip.gameObject().AddComponent<Holds>();
}

}  // namespace

bool Show(engine::Animator* tip, ShopRules::Refusal refusal) {
  std::string_view text = ShopRules::TipText(refusal);
  if (text.empty() || !tip) return false;
  if (engine::Text* label = Label(*tip)) label->text = std::string(text);
  tip->SetInteger("State", 1);
  ++HoldsOf(*tip).count;
  return true;
}

void Hide(engine::Animator* tip) {
  if (!tip) return;
  Holds& holds = HoldsOf(*tip);
  // A hide asked for by name, with no message waiting, hides at once.
  if (holds.count > 0) --holds.count;
  if (holds.count == 0) tip->SetInteger("State", 0);
}

nlohmann::json Dump(const engine::Animator* tip) {
  if (!tip) return nullptr;
  const engine::Text* label = Label(*tip);
  return {{"State", tip->GetInteger("State")}, {"text", label ? label->text : std::string()}};
}

}  // namespace ShopTip
