#include "board/HintBadge.h"

#include "engine/PlayerPrefs.h"
#include "progression/SaveKeys.h"

void HintBadge::Update() {
  if (badge) badge->SetActive(Prefs().GetInt(SaveKeys::ShowHint) != 0);
}
