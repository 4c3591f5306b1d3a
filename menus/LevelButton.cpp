/*
 * Turns saved progress into one map button's stars, lock and flag, and a press into the chosen
 * level. Start reads the save and sets the marks; from then on the lock object's active state is
 * what IsLocked goes by. Both load methods meet in Choose, which hands the level to whichever of
 * the holder, menu and tournament manager exist, then fills the panel.
 */
#include "menus/LevelButton.h"

#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"
#include "level/LevelDataHolder.h"
#include "level/TouranmentManager.h"
#include "menus/LevelPanel.h"
#include "menus/MainMenu.h"
#include "progression/SaveKeys.h"

LevelMarks MarksFor(int index, int lastLevel) {
  // With lastLevel 3, levels 1 to 3 show no mark, level 4 has the flag but is open, and level 5
  // onward has both flag and lock. Level 1 is never locked, whatever the save holds.
  return {index >= 2 && lastLevel < index - 1, index >= lastLevel + 1};
}

std::string EnemyMissionText(int count, bool boss) {
  const bool one = count == 1;
  const std::string n = std::to_string(count);
  return boss ? "Defeat  " + n + (one ? "  Boss" : "  Bosses")
              : "Kill  " + n + (one ? "  Enemy" : "  Enemies");
}

namespace {

void SetText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}

}  // namespace

void LevelButton::Start() {
  int stars = Prefs().GetInt(SaveKeys::LevelStars(Data.Index));
  // A saved count outside 1 to 3 shows no stars instead of being clamped: 4 gives none, not three.
  if (stars < 1 || stars > 3) stars = 0;
  Show(S01, stars >= 1);
  Show(S02, stars >= 2);
  Show(S03, stars >= 3);
  LevelMarks marks = MarksFor(Data.Index, Prefs().GetInt(SaveKeys::LastLevel));
  Show(Lock, marks.lock);
  Show(Flag, marks.flag);
  if (auto* button = gameObject().GetComponent<engine::Button>())
    button->interactable = !marks.lock;
  // The number label is found by child position, not by name, so reordering the button's children
  // would put the text elsewhere or drop it.
  engine::GameObject* holder = gameObject().Child(1);
  engine::GameObject* number = holder ? holder->Child(1) : nullptr;
  if (auto* label = number ? number->GetComponent<engine::Text>() : nullptr)
    label->text = std::to_string(Data.Index);
}

bool LevelButton::IsLocked() const {
  return Lock && Lock->ActiveSelf();
}

void LevelButton::SetLoadData() {
  Choose(false);
}
void LevelButton::SetLoadDataTournament() {
  Choose(true);
}

void LevelButton::Choose(bool tournament) {
  // The check is needed besides the disabled button, because the reflected operations call the
  // load methods directly.
  if (IsLocked()) return;
  if (LevelDataHolder::Instance) LevelDataHolder::Instance->ActiveLevel = Data;
  if (MainMenu::Instance) MainMenu::Instance->ENV = Data.Map;
  if (TouranmentManager::instance) TouranmentManager::instance->IsTournament = tournament;
  if (MainMenu::Instance) MainMenu::Instance->SetIndex(Data.Index);
  FillInfo();
}

void LevelButton::FillInfo() {
  const int count = static_cast<int>(Data.EnemyNames.size());
  SetText(EnemyText, std::to_string(count));
  SetText(LevelText, "Level  " + std::to_string(Data.Index));
  Show(Boss, Data.IsBoss);
  SetText(EnemyMission, EnemyMissionText(count, Data.IsBoss));
  // Absent objectives write empty strings, so text from an earlier fill does not linger.
  SetText(KeyText, Data.HaveKey ? "3" : "");
  SetText(KeyMission, Data.HaveKey ? "Get  3  Keys" : "");
  Show(KeyMark, Data.HaveKey);
  SetText(BombText, Data.HaveBomb ? "3" : "");
  SetText(BombMission, Data.HaveBomb ? "Destroy  3  Bombs" : "");
  Show(BombMark, Data.HaveBomb);
  // The panel comes last: it stacks its objective rows by which marks are active, and those were
  // just switched above.
  if (Panel) Panel->Fill(Data);
}

void LevelButton::Reflect(engine::Reflection& r) {
  r.Value("Index", [this] { return Data.Index; });
  r.Value("Map", [this] { return Data.Map; });
  r.Value("Lock", [this] { return Lock && Lock->ActiveSelf(); });
  r.Value("Flag", [this] { return Flag && Flag->ActiveSelf(); });
  r.Value("Stars", [this] {
    return (S01 && S01->ActiveSelf()) + (S02 && S02->ActiveSelf()) + (S03 && S03->ActiveSelf());
  });
  r.Operation("SetLoadData", [this] { SetLoadData(); });
  r.Operation("SetLoadDataTournament", [this] { SetLoadDataTournament(); });
}
