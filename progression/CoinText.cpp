/*
 * Prints one stored number and adds to another: the label reads LastC while a bought pack raises
 * Coin, so a purchase leaves the label's text as it was.
 */
#include "progression/CoinText.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/PlayerPrefs.h"
#include "progression/SaveKeys.h"

void CoinText::Awake() {
  label_ = gameObject().GetComponent<engine::Text>();
  UpdateCoin();
}

// Nothing here watches the balance, so code that changes it must call this for the label to
// follow.
void CoinText::UpdateCoin() {
  if (label_) label_->text = std::to_string(Prefs().GetInt(SaveKeys::LastC));
}

void CoinText::Reflect(engine::Reflection& r) {
  r.Value("text", [this] { return label_ ? nlohmann::json(label_->text) : nullptr; });
  r.Operation("UpdateCoin", [this] { UpdateCoin(); });
}

void ItemBuy::Start() {
  if (AmountText) AmountText->text = std::to_string(Amount);
}

void ItemBuy::Buy() {
  if (type != Type::Coin) return;
  auto& prefs = Prefs();
  prefs.SetInt(SaveKeys::Coin, engine::SaturatingAdd(prefs.GetInt(SaveKeys::Coin), Amount));
}

void ItemBuy::Reflect(engine::Reflection& r) {
  r.Field("type", type, {0, 1});
  r.Field("Amount", Amount, {0, engine::kScriptIntLimit});
  r.Operation("Buy", [this] { Buy(); });
}
