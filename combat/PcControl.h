#pragma once

#include "combat/HeroData.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Ui.h"
#include "fx/HitNumbers.h"

// The hero of a battle: its statistics come from its table at the upgrade levels the player has
// bought, plus the selected sword. Walking, animation and sounds are driven by the battle
// controller; the hero itself keeps its health in range and shows it.
class PcControl : public engine::Behaviour {
 public:
  // Which hero this template is; decides which upgrade levels are read.
  bool Hero = false;
  bool Female = false;
  bool Hero2 = false;

  float AttackPower = 0;
  float Health = 0;
  float Defence = 0;  // added by every SetHealthDamage, heals and hits alike
  HeroData Data;

  // Effect overlays on the hero, handed to the battle controller.
  engine::Ref<engine::GameObject> SPGreen, Spyellow, SPPurple, SPRed, SpBlue;
  engine::AudioClip* Attack01 = nullptr;   // small attack
  engine::AudioClip* Attack02 = nullptr;   // medium attack
  engine::AudioClip* Attack03 = nullptr;   // large attack
  engine::AudioClip* Hit = nullptr;        // hit by an enemy
  engine::AudioClip* Def = nullptr;        // the shield takes a hit
  engine::AudioClip* DefActive = nullptr;  // shield raised
  engine::AudioClip* Potion = nullptr;     // heal

  engine::Ref<engine::Image> HPBarFill;
  engine::Ref<engine::Text> HealthText;
  engine::Ref<HitNumbers> Numbers;  // where the blows and heals on the hero show their amounts
  float HT = 0;  // the displayed health, a whole number counting toward the rounded Health
  engine::Ref<engine::Animator> anim;

  // The hero's maximum health, taken when the hero first runs; the battle has one hero.
  static float tempHealth;

  void SetHealthDamage(float damage) { Health = Health + Defence + damage; }
  // What health has changed by since `before`, as the bar will show it; and that change shown.
  float LandedSince(float before) const;
  void ShowBlow(const HitNumbers::Pop& pop) {
    if (Numbers) Numbers->Show(pop);
  }
  // Notifications with no effect of their own (the board and the match-3 board call them).
  void Attack() {}
  void HeavyAttack() {}
  // The hero takes a blow, on either board: felt where the device vibrates.
  void Damage();

  void Awake() override;
  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "PcControl"; }

 private:
  void LoadStats();
  void WearSword();
  engine::Routine HTSetter();
};
