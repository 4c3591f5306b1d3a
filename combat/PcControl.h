#pragma once

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"

// The hero of a battle. Only what the board's chain effects use is here so far; creation from
// the statistics tables, the frame step and the health display come with the combat work.
class PcControl : public engine::Behaviour {
 public:
  float AttackPower = 0;
  float Health = 0;
  float Defence = 0;
  engine::AudioClip* DefActive = nullptr;  // shield raised
  engine::AudioClip* Potion = nullptr;     // heal
  engine::Ref<engine::Animator> anim;

  // The hero's maximum health.
  static float tempHealth;

  // The defence is added to heals and hits alike.
  void SetHealthDamage(float damage) { Health = Health + Defence + damage; }
  // Notifications with no effect of their own.
  void Attack() {}
  void HeavyAttack() {}
  void Damage() {}

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "PcControl"; }
};
