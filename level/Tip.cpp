/*
 * Keeps the current tip panel reachable through one static reference and finds its text label on
 * waking.
 */
#include "level/Tip.h"

#include "engine/GameObject.h"
#include "engine/Reflection.h"

engine::Ref<Tip> Tip::instance;

void Tip::Awake() {
  instance = this;
  t = gameObject().GetComponentInChildren<engine::Text>(true);
}

void Tip::OnDestroy() {
  // Another panel may have taken over the reference by now, so only its current holder clears it.
  if (instance.Raw() == this) instance = nullptr;
}

engine::GameObject* Tip::UpgradeTip() const {
  const auto& children = gameObject().Children();
  return children.empty() ? nullptr : children.front();
}

void Tip::Reflect(engine::Reflection& r) {
  r.Field("t", t);
}
