/*
 * Puts a level's opening lines into the two speech bubbles, choosing them by the level number in
 * the save. Awake publishes the instance through which SetDialogs is reached.
 */
#include "level/DialogManager.h"

#include "engine/PlayerPrefs.h"
#include "engine/Reflection.h"
#include "level/LessonRules.h"
#include "progression/SaveKeys.h"

engine::Ref<DialogManager> DialogManager::instance;

void DialogManager::Awake() {
  instance = this;
  Prefs().SetInt(SaveKeys::ShownDialogs, 0);
}

void DialogManager::OnDestroy() {
  // If another manager has taken the place meanwhile, destroying this one leaves it there.
  if (instance.Raw() == this) instance = nullptr;
}

void DialogManager::SetDialogs() {
  std::optional<int> entry = LessonRules::DialogEntry(Prefs().GetInt(SaveKeys::LevelNumber));
  if (!entry) return;
  auto i = static_cast<std::size_t>(*entry);
  // A scene given fewer lines than dialog levels keeps the bubbles' texts for the rest.
  if (PlayerDialogBox && i < PlayerDialogs.size()) PlayerDialogBox->text = PlayerDialogs[i];
  // Each list is checked by itself: entry 2 with three player lines and two enemy lines changes
  // only the player's bubble.
  if (EnemyDialogBox && i < EnemyDialogs.size()) EnemyDialogBox->text = EnemyDialogs[i];
}

void DialogManager::Reflect(engine::Reflection& r) {
  r.Value("PlayerDialogBox", [this] { return PlayerDialogBox ? PlayerDialogBox->text : ""; });
  r.Value("EnemyDialogBox", [this] { return EnemyDialogBox ? EnemyDialogBox->text : ""; });
  r.Value("PlayerDialogs", [this] { return PlayerDialogs; });
  r.Value("EnemyDialogs", [this] { return EnemyDialogs; });
  r.Operation("SetDialogs", [this] { SetDialogs(); });
}
