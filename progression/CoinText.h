#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

// A label of the coin balance, on the label's own object.
class CoinText : public engine::Behaviour {
 public:
  void UpdateCoin();

  void Awake() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "CoinText"; }

 private:
  engine::Ref<engine::Text> label_;
};

// A coin-pack offer. No real payment exists in this game: a `Coin` pack adds to the running
// total "Coin", which nothing spends, and a `Diamond` pack does nothing.
class ItemBuy : public engine::Behaviour {
 public:
  enum class Type { Coin = 0, Diamond = 1 };
  Type type = Type::Coin;
  int Amount = 0;
  engine::Ref<engine::Text> AmountText;

  void Buy();

  void Start() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "ItemBuy"; }
};
