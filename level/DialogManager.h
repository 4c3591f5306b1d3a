#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

// Holds the opening dialog's lines: the hero's and the enemy's bubble texts, and one line each
// per dialog level.
class DialogManager : public engine::Behaviour {
 public:
  static engine::Ref<DialogManager> instance;
  engine::Ref<engine::Text> PlayerDialogBox, EnemyDialogBox;
  std::vector<std::string> PlayerDialogs, EnemyDialogs;

  void Awake() override;
  void OnDestroy() override;
  // Puts this level's lines into the bubbles; a level without lines keeps the texts they have.
  void SetDialogs();
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "DialogManager"; }
};
