/*
 * Builds the hero's battle statistics and keeps the health display up to date. Awake reads the
 * table entries for the bought upgrade levels and then adds the selected sword; Start takes the
 * resulting health as the maximum. From then on Update clamps and draws Health, while the HTSetter
 * routine counts the label's number toward it.
 */
#include "combat/PcControl.h"

#include <algorithm>
#include <string_view>

#include "combat/HealthDisplay.h"
#include "engine/PlayerPrefs.h"
#include "level/Vibration.h"
#include "progression/SaveKeys.h"
#include "progression/ShopRules.h"

// One value shared by all instances; the Start that runs last sets it.
float PcControl::tempHealth = 0;

void PcControl::Awake() {
  anim = gameObject().GetComponentInChildren<engine::Animator>(true);
  // Must run before WearSword: it assigns AttackPower, which would wipe out the sword's bonus.
  LoadStats();
  WearSword();
}

void PcControl::LoadStats() {
  // The first flag set wins, in this order, if a template has more than one.
  std::string_view hero = Hero ? "Hero" : Female ? "Female" : Hero2 ? "Hero2" : "";
  if (hero.empty()) return;  // a template with neither flag keeps its own values
  // Upgrade levels outside 0 to 10 (a damaged save) read the nearest table entry.
  Health = HeroStats::At(Data.Health, Prefs().GetInt(SaveKeys::HealthLevel(hero)));
  AttackPower = HeroStats::At(Data.AttackPower, Prefs().GetInt(SaveKeys::PowerLevel(hero)));
  Defence = HeroStats::At(Data.Defence, Prefs().GetInt(SaveKeys::DefLevel(hero)));
}

void PcControl::WearSword() {
  std::string selected = Prefs().GetString(SaveKeys::SelectedSword);
  std::string_view skin = ShopRules::SwordSkin(selected);
  // Only a shop sword adds power, but the skin below is applied for whatever is selected. The
  // bonus is added on top, so a second call would count it twice.
  if (ShopRules::IsShopSword(selected))
    AttackPower += Prefs().GetFloat(SaveKeys::SwordPower(selected));
  if (auto* skeleton = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true)) {
    skeleton->initialSkinName = std::string(skin);
    skeleton->Initialize();
  }
}

void PcControl::Start() {
  // Needed before the first Update, where a maximum of 0 would clamp Health to 0.
  tempHealth = Health;
  HT = HealthDisplay::Shown(Health);
  StartCoroutine(HTSetter());
}

void PcControl::Update() {
  Health = std::clamp(Health, 0.0f, std::max(0.0f, tempHealth));
  if (HPBarFill)
    HPBarFill->fillAmount =
        HealthDisplay::FillToward(HPBarFill->fillAmount, Health, tempHealth, DeltaTime());
  if (HealthText) HealthText->text = HealthDisplay::Label(HT, tempHealth);
}

// Leaves Health alone; the loss itself goes through SetHealthDamage.
void PcControl::Damage() {
  Vibration::Pulse(engine(), Vibration::kHeroHitMs);
}

// Defence is part of the result: at 50 of 100 with Defence 5, a blow of -3 returns +2, which
// StrikePop then shows as a heal.
float PcControl::LandedSince(float before) const {
  return HealthDisplay::Landed(before, Health, tempHealth);
}

engine::Routine PcControl::HTSetter() {
  while (true) {
    HT = HealthDisplay::CountToward(HT, Health);
    co_await engine::Wait{0.0001};
  }
}

void PcControl::Reflect(engine::Reflection& r) {
  r.Field("Hero", Hero);
  r.Field("Female", Female);
  r.Field("Hero2", Hero2);
  r.Field("AttackPower", AttackPower);
  r.Field("Health", Health);
  r.Field("Defence", Defence);
  r.Field("tempHealth", tempHealth);
  r.Field("HT", HT);
  r.Value("Data", [this] { return Data.Name; });
  r.Value("skin", [this] {
    auto* skeleton = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
    return skeleton ? nlohmann::json(skeleton->Skin()) : nullptr;
  });
  r.Value("HPBarFill",
          [this] { return HPBarFill ? nlohmann::json(HPBarFill->fillAmount) : nullptr; });
  r.Value("HealthText", [this] { return HealthText ? nlohmann::json(HealthText->text) : nullptr; });
  r.Value("State", [this] { return anim ? nlohmann::json(anim->GetInteger("State")) : nullptr; });
  r.Operation("SetHealthDamage", engine::Arg::Number,
              [this](const nlohmann::json& j) { SetHealthDamage(j.get<float>()); });
  r.Operation("Attack", [this] { Attack(); });
  r.Operation("HeavyAttack", [this] { HeavyAttack(); });
  r.Operation("Damage", [this] { Damage(); });
}
