#include "board/HintBadge.h"

#include "engine/PlayerPrefs.h"
#include "fx/Scaler.h"
#include "progression/SaveKeys.h"

void HintBadge::Update() {
  const bool freeHintUsed = Prefs().GetInt(SaveKeys::ShowHint) != 0;
  if (badge) badge->SetActive(freeHintUsed);
  FollowPulse(!freeHintUsed);
}

void HintBadge::FollowPulse(bool on) {
  if (!pulse || pulse->IsPulsing == on) return;
  pulse->IsPulsing = on;
  // A pulse stops wherever it stands; the button must not stay swollen once the hint is used.
  if (!on && pulse->HasStarted()) pulse->gameObject().localScale = pulse->InitialScale;
}

void HintBadge::Reflect(engine::Reflection& r) {
  r.Field("badge", badge);
  r.Field("pulse", pulse);
}
