#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "combat/HeroData.h"
#include "engine/Animation.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Ui.h"
#include "progression/MenuLink.h"
#include "progression/ShopRules.h"

// The upgrade panel: the stats, prices and bars of the hero the carousel shows, the three
// upgrades bought with coins and the choice of the hero to fight with.
class PlayerLevelInfo : public engine::Behaviour {
 public:
  std::string Name = "Hero";  // "Hero", "Female" or "Hero2", from the carousel
  HeroData Hero, Female, Hero2;
  std::vector<int> UpgradePrices;      // entry L: from L - 1 to L; entry 0 unused
  bool TransactionInProgress = false;  // an upgrade waits for the network

  engine::Ref<engine::GameObject> SelectButton, HealthButton, PowerButton, DefButton;
  engine::Ref<engine::Image> HealthBar, PowerBar, DefBar;
  engine::Ref<engine::Text> HLtext, PowText;
  engine::Ref<engine::Text> HCoin, PCoin, DCoin;
  engine::Ref<engine::Animator> TipAnim;  // its object carries the tip's text
  // What the next level of each stat would give, so the price reads against its worth; empty
  // at the cap and for a hero without tables.
  engine::Ref<engine::Text> HealthNext, PowerNext, DefText, DefNext;
  MenuLink menu;

  void SelectCharacter();
  void HealthUpgrade();
  void PowerUpgrade();
  void DefUpgrade();
  void ResetAnim();

  static constexpr double kTipSeconds = 0.4;
  static constexpr int kNoCarousel = -1;

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "PlayerLevelInfo"; }

 private:
  int CarouselIndex() const;
  int StoredLevel(const std::string& key) const;
  const HeroData* Tables() const;
  void Upgrade(const std::string& key);
  void Refuse(ShopRules::Refusal refusal);
  struct StatLevels {
    int health, power, defence;
  };
  StatLevels Levels() const;
};

// The hero name for a carousel index, or empty for any other index.
std::string_view HeroForIndex(int index);
