#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

// The tip panel of a battle: its first child is the upgrade tip a one-star win shows.
class Tip : public engine::Behaviour {
 public:
  static engine::Ref<Tip> instance;
  engine::Ref<engine::Text> t;  // the panel's text label

  void Awake() override;
  void OnDestroy() override;
  // The upgrade tip, or nothing when the panel has no children.
  engine::GameObject* UpgradeTip() const;
  const char* TypeName() const override { return "Tip"; }
  void Reflect(engine::Reflection& r) override;
};
