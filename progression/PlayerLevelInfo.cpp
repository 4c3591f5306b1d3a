/*
 * Runs a hero's upgrade panel from the saved preferences. Each frame the carousel's index picks
 * the hero, the hero's name picks the save keys and stat tables, and the stored levels fill the
 * prices, texts, bars and buttons. An upgrade reads its level afresh and checks the balance
 * against the price, then either shows a tip or takes the coins and stores the next level. It
 * redraws no stats itself, since the next Update reads the new level. Both paths depend on Name,
 * so a change of hero redirects them together.
 */
#include "progression/PlayerLevelInfo.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "progression/Coins.h"
#include "progression/SaveKeys.h"
#include "progression/ShopTip.h"

namespace {

void Write(const engine::Ref<engine::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// The bar's own fill is the only memory of the movement: each frame starts from where the last one
// left it.
void Ease(const engine::Ref<engine::Image>& bar, int level, float dt) {
  if (bar) bar->fillAmount = ShopRules::BarToward(bar->fillAmount, level, dt);
}

// "+40" for the next level's gain, empty when there is none.
std::string Gain(const std::vector<float>& column, int level) {
  if (level >= ShopRules::kMaxLevel) return {};
  // In hundredths: the difference of two table entries carries the floats' own error.
  double gain = HeroStats::At(column, level + 1) - HeroStats::At(column, level);
  // A difference of 2.4000001 becomes 240.00001, rounds to 240 and is shown as 2.4.
  return "+" + engine::FloatText(static_cast<float>(engine::RoundHalfEven(gain * 100) / 100));
}

}  // namespace

// An index outside the names gives an empty view, which the callers take as no carousel hero and
// fall back on Name.
std::string_view HeroForIndex(int index) {
  if (index < 0 || index >= static_cast<int>(SaveKeys::HeroNames.size())) return {};
  return SaveKeys::HeroNames[static_cast<std::size_t>(index)];
}

int PlayerLevelInfo::CarouselIndex() const {
  return menu.CharIndex ? menu.CharIndex() : kNoCarousel;
}

// The writers stop at the cap; a damaged save's level reads as the nearest one in range.
int PlayerLevelInfo::StoredLevel(const std::string& key) const {
  return std::clamp(Prefs().GetInt(key), 0, ShopRules::kMaxLevel);
}

const HeroData* PlayerLevelInfo::Tables() const {
  if (Name == "Hero") return &Hero;
  if (Name == "Female") return &Female;
  if (Name == "Hero2") return &Hero2;
  return nullptr;
}

// Without a carousel hero, the Name already set on the panel stays.
void PlayerLevelInfo::Start() {
  std::string_view shown = HeroForIndex(CarouselIndex());
  if (!shown.empty()) Name = std::string(shown);
}

PlayerLevelInfo::StatLevels PlayerLevelInfo::Levels() const {
  return {StoredLevel(SaveKeys::HealthLevel(Name)), StoredLevel(SaveKeys::PowerLevel(Name)),
          StoredLevel(SaveKeys::DefLevel(Name))};
}

// The carousel is followed first, so that prices, texts and bars of one frame are all of the
// hero it shows.
void PlayerLevelInfo::Update() {
  std::string_view shown = HeroForIndex(CarouselIndex());
  if (!shown.empty()) {
    Name = std::string(shown);
    // The button is offered only while the shown hero is not the selected one; without a carousel
    // hero it is left as it was.
    Show(SelectButton, Prefs().GetString(SaveKeys::SelectedCharacter) != Name);
  }
  // The levels are read once, so a stat's price, text, gain, button and bar agree within the
  // frame.
  const StatLevels level = Levels();
  Write(HCoin, ShopRules::PriceLabel(UpgradePrices, level.health));
  Write(PCoin, ShopRules::PriceLabel(UpgradePrices, level.power));
  Write(DCoin, ShopRules::PriceLabel(UpgradePrices, level.defence));
  if (const HeroData* tables = Tables()) {
    Write(HLtext, engine::FloatText(HeroStats::At(tables->Health, level.health)));
    Write(PowText, engine::FloatText(HeroStats::At(tables->AttackPower, level.power)));
    Write(HealthNext, Gain(tables->Health, level.health));
    Write(PowerNext, Gain(tables->AttackPower, level.power));
    Write(DefText, engine::FloatText(HeroStats::At(tables->Defence, level.defence)));
    Write(DefNext, Gain(tables->Defence, level.defence));
  } else {
    // A name set from outside, with no tables: the value texts stay as they were, and a gain
    // without a table would be another hero's.
    for (const auto* next : {&HealthNext, &PowerNext, &DefNext})
      Write(*next, {});
  }
  // At the cap there is no next level to buy, so the stat's button goes, just as Gain returns an
  // empty text.
  Show(HealthButton, level.health < ShopRules::kMaxLevel);
  Show(PowerButton, level.power < ShopRules::kMaxLevel);
  Show(DefButton, level.defence < ShopRules::kMaxLevel);
  const float dt = DeltaTime();
  Ease(HealthBar, level.health, dt);
  Ease(PowerBar, level.power, dt);
  Ease(DefBar, level.defence, dt);
}

void PlayerLevelInfo::SelectCharacter() {
  std::string_view hero = HeroForIndex(CarouselIndex());
  if (hero.empty()) hero = Name;  // a panel without a carousel selects the hero it shows
  Prefs().SetString(SaveKeys::SelectedCharacter, hero);
}

// The key is built from Name at the moment of the press, so the level bought belongs to the hero
// shown then.
void PlayerLevelInfo::HealthUpgrade() {
  Upgrade(SaveKeys::HealthLevel(Name));
}
void PlayerLevelInfo::PowerUpgrade() {
  Upgrade(SaveKeys::PowerLevel(Name));
}
void PlayerLevelInfo::DefUpgrade() {
  Upgrade(SaveKeys::DefLevel(Name));
}

void PlayerLevelInfo::Upgrade(const std::string& key) {
  auto& prefs = Prefs();
  // The level is the clamped one: a stored -3 counts as 0, and a purchase then writes 1, which
  // also repairs the save.
  const int level = StoredLevel(key);
  const int price = ShopRules::NextUpgradePrice(UpgradePrices, level);
  const int coins = prefs.GetInt(SaveKeys::LastC);
  // A negative price is reported separately, because by amount alone a balance of zero or more
  // would cover it.
  auto refusal = ShopRules::Check(coins, price, price < 0, TransactionInProgress);
  if (refusal != ShopRules::Refusal::None) {
    Refuse(refusal);
    return;
  }
  // Refusals have returned by now, so the coins and the level change together. Paying comes before
  // the refresh because the coin labels read the stored balance.
  Coins::Pay(prefs, price);
  if (menu.UpdateCoin) menu.UpdateCoin();
  prefs.SetInt(key, level + 1);
  TransactionInProgress = true;
  if (engine().Platform().Network().IsReachable()) {
    prefs.SetInt(SaveKeys::SetLocal, 1);
    TransactionInProgress = false;
  }
}

void PlayerLevelInfo::Refuse(ShopRules::Refusal refusal) {
  // The hiding is scheduled only when Show reports true, and comes kTipSeconds later through
  // ResetAnim.
  if (ShopTip::Show(TipAnim.Get(), refusal)) Invoke(&PlayerLevelInfo::ResetAnim, kTipSeconds);
}

void PlayerLevelInfo::ResetAnim() {
  ShopTip::Hide(TipAnim.Get());
}

void PlayerLevelInfo::Reflect(engine::Reflection& r) {
  r.Field("Name", Name);
  r.Field("UpgradePrices", UpgradePrices);
  r.Field("TransactionInProgress", TransactionInProgress);
  r.Value("HLtext", [this] { return HLtext ? nlohmann::json(HLtext->text) : nullptr; });
  r.Value("PowText", [this] { return PowText ? nlohmann::json(PowText->text) : nullptr; });
  r.Value("HCoin", [this] { return HCoin ? nlohmann::json(HCoin->text) : nullptr; });
  r.Value("PCoin", [this] { return PCoin ? nlohmann::json(PCoin->text) : nullptr; });
  r.Value("DCoin", [this] { return DCoin ? nlohmann::json(DCoin->text) : nullptr; });
  r.Value("HealthBar",
          [this] { return HealthBar ? nlohmann::json(HealthBar->fillAmount) : nullptr; });
  r.Value("PowerBar", [this] { return PowerBar ? nlohmann::json(PowerBar->fillAmount) : nullptr; });
  r.Value("DefBar", [this] { return DefBar ? nlohmann::json(DefBar->fillAmount) : nullptr; });
  r.Value("Tip", [this] { return ShopTip::Dump(TipAnim.Get()); });
  r.Operation("SelectCharacter", [this] { SelectCharacter(); });
  r.Operation("HealthUpgrade", [this] { HealthUpgrade(); });
  r.Operation("PowerUpgrade", [this] { PowerUpgrade(); });
  r.Operation("DefUpgrade", [this] { DefUpgrade(); });
  r.Operation("ResetAnim", [this] { ResetAnim(); });
}
