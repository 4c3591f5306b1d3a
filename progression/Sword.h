#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Ui.h"
#include "progression/MenuLink.h"
#include "progression/ShopRules.h"

// One entry of the sword shop: bought once, then selected and upgraded level by level; its
// bonus is kept in the save for the battle hero.
class Sword : public engine::Behaviour {
 public:
  std::string Name;  // "Sword1" to "Sword5": the save keys' prefix
  float BasePower = 0;
  std::vector<float> basePowerFactor;  // by level, 0 to 10
  int Price = 0;
  int UpgradePrice = 0;                // Price x (level + 2)
  bool TransactionInProgress = false;  // a purchase or upgrade waits for the network

  engine::Ref<engine::GameObject> BuyBTN, SelectBTN, UpgradeBTN;
  engine::Ref<engine::GameObject> SelectIMG, MaxIMG;  // shown once owned
  engine::Ref<engine::Text> PriceTXT, UpgradeText, LevelText, PowerText;
  engine::Ref<engine::Image> LevelBar;
  engine::Ref<engine::Animator> TipAnim;  // its object carries the tip's text
  MenuLink menu;

  void Buy();
  void Upgrade();
  void SelectSword();
  void ResetAnim();

  bool Owned() const;
  int Level() const;

  static constexpr double kTipSeconds = 0.4;

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Sword"; }

 private:
  void StorePower();
  void Refuse(ShopRules::Refusal refusal);
  void Spend(int price);
};
