/*
 * Puts the saved selection's skin on the skeleton animation of its own object, at the start, on
 * later enabling and on request.
 */
#include "progression/UICharacterSword.h"

#include <string>

#include "engine/Animation.h"
#include "engine/PlayerPrefs.h"
#include "progression/SaveKeys.h"
#include "progression/ShopRules.h"

void UICharacterSword::Start() {
  UpdateSword();
}

void UICharacterSword::OnEnable() {
  // Before Start has run there is nothing to do here, as Start makes the first update itself.
  if (HasStarted()) UpdateSword();
}

void UICharacterSword::UpdateSword() {
  auto* display = gameObject().GetComponent<engine::SkeletonAnimation>();
  if (!display) return;
  // The skin name has to be in place before Initialize is called, so that the display is set up
  // with it.
  display->initialSkinName =
      std::string(ShopRules::SwordSkin(Prefs().GetString(SaveKeys::SelectedSword)));
  display->Initialize(true);
}

void UICharacterSword::Reflect(engine::Reflection& r) {
  r.Value("skin", [this] {
    auto* display = gameObject().GetComponent<engine::SkeletonAnimation>();
    return display ? nlohmann::json(display->Skin()) : nullptr;
  });
  r.Operation("UpdateSword", [this] { UpdateSword(); });
}
