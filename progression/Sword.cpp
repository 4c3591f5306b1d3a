/*
 * Runs one sword's shop entry, with ownership, level, power and selection kept in the save, not in
 * the object. Buy and Upgrade take the same path: check the stored coins, then either refuse with
 * a timed tip or pay, write the save and refresh the coin display. Update redraws the buttons and
 * labels from the save each frame, so a change made elsewhere shows without a message.
 */
#include "progression/Sword.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "progression/Coins.h"
#include "progression/SaveKeys.h"
#include "progression/ShopTables.h"
#include "progression/ShopTip.h"
#include "progression/UICharacterSword.h"

namespace {

void Write(const engine::Ref<engine::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

}  // namespace

bool Sword::Owned() const {
  return Prefs().GetInt(SaveKeys::SwordBought(Name)) == 1;
}

// The writers stop at the cap; a damaged save's level reads as the nearest one in range.
int Sword::Level() const {
  return std::clamp(Prefs().GetInt(SaveKeys::SwordLevel(Name)), 0, ShopRules::kMaxLevel);
}

// Recomputes the next price and the saved power from the stored level, so it must run after a
// level change has been written.
void Sword::StorePower() {
  UpgradePrice = ShopRules::SwordUpgradePrice(Price, Level());
  Prefs().SetFloat(SaveKeys::SwordPower(Name),
                   ShopRules::SwordPower(BasePower, basePowerFactor, Level()));
}

void Sword::Start() {
  if (Prefs().GetString(SaveKeys::SelectedSword) == Name) Show(SelectBTN, false);
  StorePower();
}

void Sword::Update() {
  const bool owned = Owned();
  const int level = Level();
  Show(BuyBTN, !owned);
  Show(SelectIMG, owned);
  Show(MaxIMG, owned);
  // Only an owned sword that is not the selected one offers selection, so choosing another sword
  // brings this button back by itself.
  Show(SelectBTN, owned && Prefs().GetString(SaveKeys::SelectedSword) != Name);
  Show(UpgradeBTN, owned && level != ShopRules::kMaxLevel);
  if (LevelBar)
    LevelBar->fillAmount = ShopRules::BarToward(LevelBar->fillAmount, level, DeltaTime());
  Write(PriceTXT, std::to_string(Price));
  // At the cap there is no next upgrade to price.
  Write(UpgradeText, level < ShopRules::kMaxLevel ? std::to_string(UpgradePrice)
                                                  : std::string(ShopRules::kMaxLabel));
  Write(LevelText, std::to_string(level) + "/10");
  float power = Prefs().GetFloat(SaveKeys::SwordPower(Name));
  // Only the label is rounded, with halves going to the even number: 2.5 gives 2 and 3.5 gives 4.
  // The save keeps the exact power.
  Write(PowerText, engine::FloatText(static_cast<float>(engine::RoundHalfEven(power))));
}

// Tests nothing itself: the caller must have passed the check first. The flag stays up until the
// caller finds the network reachable.
void Sword::Spend(int price) {
  auto& prefs = Prefs();
  TransactionInProgress = true;
  Coins::Pay(prefs, price);
}

void Sword::Buy() {
  if (Owned()) return;  // bought once: a second charge would buy nothing
  auto refusal =
      ShopRules::Check(Prefs().GetInt(SaveKeys::LastC), Price, false, TransactionInProgress);
  if (refusal != ShopRules::Refusal::None) {
    Refuse(refusal);
    return;
  }
  Spend(Price);
  // Written before the selection, since SelectSword returns at once for a sword not owned.
  Prefs().SetInt(SaveKeys::SwordBought(Name), 1);
  SelectSword();
  if (menu.UpdateCoin) menu.UpdateCoin();
  // Offline the flag stays set, and the next Buy or Upgrade hands it to the check.
  if (engine().Platform().Network().IsReachable()) {
    Prefs().SetInt(SaveKeys::SetLocal, 1);
    TransactionInProgress = false;
  }
}

void Sword::Upgrade() {
  if (!Owned()) return;  // a sword not bought has nothing to upgrade
  const int level = Level();
  // Priced from the stored level, so an entry that has not run its start yet charges right.
  UpgradePrice = ShopRules::SwordUpgradePrice(Price, level);
  // The third argument is true only at the cap: with a cap of 10, level 9 gives false and level 10
  // gives true.
  auto refusal = ShopRules::Check(Prefs().GetInt(SaveKeys::LastC), UpgradePrice,
                                  level > ShopRules::kMaxLevel - 1, TransactionInProgress);
  if (refusal != ShopRules::Refusal::None) {
    Refuse(refusal);
  } else {
    Spend(UpgradePrice);
    Prefs().SetInt(SaveKeys::SwordLevel(Name), level + 1);
    if (menu.UpdateCoin) menu.UpdateCoin();
    if (engine().Platform().Network().IsReachable()) {
      Prefs().SetInt(SaveKeys::SetLocal, 1);
      TransactionInProgress = false;
    }
  }
  // Runs on both paths: after an upgrade it stores the new level's power and price, after a
  // refusal it writes the same values again.
  StorePower();
}

void Sword::SelectSword() {
  if (!Owned()) return;  // only a sword bought can be worn
  Prefs().SetString(SaveKeys::SelectedSword, Name);
  // The menu characters are named as their heroes.
  for (std::string_view name : SaveKeys::HeroNames)
    if (engine::GameObject* character = engine().Find(std::string(name)))
      if (auto* look = character->GetComponent<UICharacterSword>()) look->UpdateSword();
  Show(SelectBTN, false);
}

void Sword::Refuse(ShopRules::Refusal refusal) {
  // One hide is scheduled for each hold taken. Refusals at 0 and 0.3 seconds hide at 0.4 and 0.7,
  // so the tip stands until 0.7.
  if (ShopTip::Show(TipAnim.Get(), refusal)) Invoke(&Sword::ResetAnim, kTipSeconds);
}

void Sword::ResetAnim() {
  ShopTip::Hide(TipAnim.Get());
}

void Sword::Reflect(engine::Reflection& r) {
  r.Field("Name", Name);
  r.Field("BasePower", BasePower);
  r.Field("basePowerFactor", basePowerFactor);
  r.Field("Price", Price, {1, ShopLimits::kMaxPrice});
  r.Value("UpgradePrice", [this] { return UpgradePrice; });
  r.Field("TransactionInProgress", TransactionInProgress);
  r.Value("Owned", [this] { return Owned(); });
  r.Value("Level", [this] { return Level(); });
  r.Value("PowerText", [this] { return PowerText ? nlohmann::json(PowerText->text) : nullptr; });
  r.Value("UpgradeText",
          [this] { return UpgradeText ? nlohmann::json(UpgradeText->text) : nullptr; });
  r.Value("LevelText", [this] { return LevelText ? nlohmann::json(LevelText->text) : nullptr; });
  r.Value("Tip", [this] { return ShopTip::Dump(TipAnim.Get()); });
  r.Operation("Buy", [this] { Buy(); });
  r.Operation("Upgrade", [this] { Upgrade(); });
  r.Operation("SelectSword", [this] { SelectSword(); });
  r.Operation("ResetAnim", [this] { ResetAnim(); });
}
