/*
 * Sets the Scaler's pulse flag anew each frame from the fill, so pulsing also stops once the fill
 * drops back.
 */
#include "combat/RageBar.h"

#include "fx/Scaler.h"

void RageBar::Start() {
  sc = gameObject().GetComponent<Scaler>();
}

void RageBar::Update() {
  if (sc && img) sc->IsPulsing = img->fillAmount > kPulseAbove;
}

void RageBar::Reflect(engine::Reflection& r) {
  r.Value("fill", [this] { return img ? nlohmann::json(img->fillAmount) : nullptr; });
  r.Value("pulsing", [this] { return sc && sc->IsPulsing; });
}
