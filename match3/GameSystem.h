#pragma once

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "match3/Cell.h"
#include "match3/Data.h"
#include "match3/Match3Rules.h"
#include "match3/TilePoint.h"

class MatchItem;
class PcControl;
class NpcControl;

// The controller of the swap board: the grid and its items, the move cycle (swap, check, clear,
// fall, refill, cascade), the idle hint and the timed blows between the hero and the enemy.
// Its operations are grouped by concern, each concern in its own GameSystem<Concern>.cpp.
class GameSystem : public engine::Behaviour {
 public:
  using MatchMap = Match3Rules::MatchMap;

  // --- Grid and matching (GameSystemGrid.cpp) ------------------------------------------------
  // Slot pitch in the container's local units, both ways: a finger's width on a phone.
  static constexpr float cellWidth = 133;
  static constexpr float cellHeight = 133;
  static constexpr float cellScale = 1;

  std::vector<std::string> sprites;      // picture per colour, Red first; at least six
  engine::Ref<engine::GameObject> grid;  // container of the items; its position offsets the board
  const engine::Template* matchItemPrefab = nullptr;
  std::vector<engine::Ref<MatchItem>> tiles;  // all 64 items, in creation order
  CellGrid cells;

  void CreateTileGrid();
  void InitTileGrid();
  void DisplayTileGrid();
  MatchMap FindMatch(const CellGrid& cells) const;
  // The item standing at the point; none off the board.
  MatchItem* FindTile(TilePoint point) const;
  // The item nearest to a position in the container's parent space; the first made wins a tie.
  MatchItem* FindTileWithPosition(engine::Vec2 pos) const;
  // Gives every cell a type and every item its picture, as if the board had been dealt so; for
  // the harness and tests. Empty cells hide their items.
  void SetTileTypes(const Match3Rules::TypeGrid& types);
  // Local position of a slot inside the container; rows above the board have negative y.
  static engine::Vec3 SlotPosition(int x, int y);
  // Empty when the board's set-up can work; otherwise what is wrong, in one sentence.
  std::string ConfigurationError() const;
  // Set when the board refused to start; also shown on the label when there is one.
  std::string configurationError;
  engine::Ref<engine::Text> messageLabel;

  // --- Swap, clear, gravity and refill (GameSystemSwap.cpp) ---------------------------------
  engine::Ease easeType = engine::Ease::OutBounce;  // of the fall after a clear
  const engine::Template* explosionPrefab = nullptr;
  engine::Ref<engine::GameObject> effectArea;  // container of the explosions and star effects
  engine::Ref<MatchItem> curTile;              // the selected item
  bool isDoing = false;  // a swap, clear or cascade runs; item input is ignored meanwhile

  void OnClickAction(MatchItem* tile);
  void DoSwapTile(MatchItem* a, MatchItem* b);
  void DoSwapMotion(MatchItem* a, MatchItem* b);
  engine::Routine CheckMatch3Tile(float delayTime, engine::Ref<MatchItem> a,
                                  engine::Ref<MatchItem> b);
  void CheckMatch3(const MatchMap& stack);
  engine::Routine FillEmpty(float delayTime);
  void DoEmptyDown();
  engine::Routine CheckMatch3TileOnly(float delayTime);

  // --- Hints, blows, effects and sounds (GameSystemTurns.cpp) --------------------------------
  float hintTime = 8;  // seconds until the hint; negative once drawn
  std::vector<std::string> sounds{"perc", "fx", "glass", "coo", "water", "cash"};
  std::vector<engine::AudioClip*> audioMatchClip;
  std::vector<engine::Ref<engine::AudioSource>> audioMatchSource;
  std::vector<const engine::Template*> starEffectPrefabs;
  engine::Ref<PcControl> pcControl;
  engine::Ref<NpcControl> npcControl;

  MatchMap FindHint() const;
  void DrawHint();
  void ReadyGameTurn();
  engine::Routine RandomMonsterAttack(float delayTime);
  engine::Routine AttackPlayer(float delayTime);
  engine::Routine AttackMonster(float delayTime);
  void DoStarEffect(engine::Vec3 pos, Data::TileTypes type);
  void SetupAudioSource();
  void GotoMenu();
  // The enemy or the hero is dead: the timed blows stop.
  bool FightOver() const;

  // Counts of what the board has done since it started, for the harness and the bot.
  int swapsMade = 0;
  int swapsUndone = 0;
  int clearSteps = 0;
  int itemsCleared = 0;
  int hintsDrawn = 0;
  // Blows so far: the scene's animations follow them.
  int heroStrikes = 0;   // the hero's Attack, once per clearing step
  int enemyHits = 0;     // the enemy's Damage
  int enemyStrikes = 0;  // the enemy's blows begun
  int heroHits = 0;      // the hero's Damage

  // --- Engine steps (GameSystemReflect.cpp for Reflect) --------------------------------------
  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "GameSystem"; }

 private:
  void StartSwap(MatchItem* a, MatchItem* b);
  engine::Vec3 EffectPosition(TilePoint point) const;
  void PlayMatchSound(Data::TileTypes type);
  bool started_ = false;  // false when the configuration was refused
};
