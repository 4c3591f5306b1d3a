#pragma once

#include <string>
#include <string_view>

#include "combat/HeroData.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Ui.h"
#include "fx/HitNumbers.h"

class GameManager;

// One enemy of a battle. It reads its grade and its moves per turn from the active level by its
// place in the row, dresses in its grade's skin, shows its health, and when it dies hands the
// fight to the next enemy. Which enemy acts and when is the turn loop's business.
class NpcControl : public engine::Behaviour {
 public:
  HeroData Data;          // statistics by grade
  std::string EnemyName;  // "Soldier", "Mage" or "Dragon": the skins and the resisted colour
  float Health = 0;
  float tempHealth = 0;  // maximum health, taken when the enemy first runs
  float MaxAttackPower = 0;
  bool IsMage = false;
  bool IsBoss = false;
  // Protection against one attack colour each, shown by its icon.
  bool GreenPro = false;
  bool YellowPro = false;
  bool PurplePro = false;
  engine::Ref<engine::GameObject> Green, Yellow, Purple;
  int StackPos = 0;  // place in the level's enemy list, from 1
  int EnemyType = 0;
  int WaitingTurns = 0;
  bool IsDead = false;

  engine::Ref<engine::Image> HPBarfill;
  engine::Ref<engine::Image> RageBar;          // filled by the turn loop
  engine::Ref<engine::GameObject> Canvas;      // the health display
  engine::Ref<engine::Text> WaitingTurnsText;  // written by the turn loop
  // The counter's caption and, in its place while the player's next move is the last before
  // this enemy strikes, the mark that says so; both shown by the turn loop, on the current enemy.
  engine::Ref<engine::GameObject> MovesCaption;
  engine::Ref<engine::GameObject> StrikeMark;
  engine::Ref<engine::Text> HealthText;
  engine::Ref<HitNumbers> Numbers;  // where the blows on this enemy show their amounts
  engine::AudioClip* Attack01 = nullptr;
  engine::AudioClip* Hit = nullptr;
  engine::AudioClip* Def = nullptr;
  engine::AudioClip* DefActive = nullptr;
  engine::AudioClip* Potion = nullptr;
  engine::AudioClip* Dead = nullptr;
  float HT = 0;  // the displayed health
  engine::Ref<GameManager> GM;

  // The tutorial level's enemy has this health whatever its table says.
  static constexpr float kTutorialHealth = 300;

  void GetData();
  // The stats have been read from the level: before that, a health of 0 is no death.
  bool HasStats() const { return hasStats_; }
  void SetHealthDamage(float damage) { Health = Health + damage; }
  // What health has changed by since `before`, as the bar will show it; and that change shown.
  float LandedSince(float before) const;
  void ShowBlow(const HitNumbers::Pop& pop) {
    if (Numbers) Numbers->Show(pop);
  }
  // The match-3 board's blow.
  void Damage() { Health = Health - 10; }
  void NextEnemy();
  void Death();

  void Awake() override;
  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "NpcControl"; }

 private:
  void DressForType();
  engine::Routine HTSetter();

  bool hasStats_ = false;
};

// The skin of an enemy kind at a grade, or empty for a name that is none of the three kinds.
std::string_view EnemySkin(std::string_view enemyName, int enemyType);
