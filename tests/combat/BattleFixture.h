#pragma once

#include <string>
#include <vector>

#include "combat/AnimatorStates.h"
#include "combat/CameraControler.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "tests/board/BoardFixture.h"

// A battle on the bare board: one hero standing next to the first of a row of enemies, the
// level start done and play open. Tests set the fields they care about and step frames.
class BattleFixture : public BoardFixture {
 protected:
  struct EnemySpec {
    std::string name = "Soldier";
    int waitingTurns = 3;
    float health = 1000;
    float maxAttack = 20;
    bool boss = false;
  };

  void SetUp() override;
  // Builds the hero and the enemies; the first enemy stands within reach of the hero.
  void StartBattle(const std::vector<EnemySpec>& enemies);

  int HeroAnimState() const { return gm->anim->GetInteger("State"); }
  int EnemyAnimState(int i = 0) const { return gm->Eanimators.at(i)->GetInteger("State"); }
  NpcControl& Enemy(int i = 0) const { return *gm->Enemies.at(i); }
  int Plays(std::string_view clip) { return engine.Audio().Recorder()->PlayCount(clip); }
  double Now() const { return engine.GameClock().Time(); }
  // A chain of `n` tiles of `code` along the bottom row and up the last column, released.
  void PlayChain(int code, int n);
  // Steps frames until the board has settled and the player may draw again.
  void WaitForBoard();

  void BuildEndPanels();
  void SetStats(const std::vector<EnemySpec>& enemies);

  PcControl* hero = nullptr;
  CameraControler* camera = nullptr;
};
