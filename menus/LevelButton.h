#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "level/LevelData.h"

namespace engine {
class Text;
}
class LevelPanel;

// One level on the map: its stars, lock and flag from the save, and the choice of its level.
class LevelButton : public engine::Behaviour {
 public:
  LevelData Data;
  engine::GameObject* Lock = nullptr;
  engine::GameObject* Flag = nullptr;
  engine::GameObject* Boss = nullptr;
  engine::GameObject* S01 = nullptr;
  engine::GameObject* S02 = nullptr;
  engine::GameObject* S03 = nullptr;
  engine::Text* LevelText = nullptr;
  engine::Text* EnemyText = nullptr;
  engine::Text* KeyText = nullptr;
  engine::Text* BombText = nullptr;
  engine::Text* EnemyMission = nullptr;
  engine::Text* KeyMission = nullptr;
  engine::Text* BombMission = nullptr;
  // The pictures the key and bomb counts stand on, shown with their objectives.
  engine::GameObject* KeyMark = nullptr;
  engine::GameObject* BombMark = nullptr;
  // The panel's enemies and star conditions, filled with the info.
  LevelPanel* Panel = nullptr;

  // Marks from the save before the first frame: the scene sets Data and the marks first.
  void Start() override;
  // Both refuse a locked level: the lock is what keeps a player from skipping ahead.
  void SetLoadData();
  void SetLoadDataTournament();
  bool IsLocked() const;

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "LevelButton"; }

 private:
  void Choose(bool tournament);
  void FillInfo();
};

// What the map shows of a level from the highest level won.
struct LevelMarks {
  bool lock = false;
  bool flag = false;
};
LevelMarks MarksFor(int index, int lastLevel);

// The level panel's enemy line, its words agreeing with the count: "Kill  1  Enemy",
// "Defeat  2  Bosses".
std::string EnemyMissionText(int count, bool boss);
