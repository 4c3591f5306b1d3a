#pragma once

#include <functional>
#include <vector>

#include "board/BoardRules.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Ui.h"

class Tile;
class Line;
class Polyline;
class PcControl;
class NpcControl;

// The one controller of a battle scene. Its fields and operations are grouped by concern; each
// concern's operations live in their own GameManager<Concern>.cpp.
class GameManager : public engine::Behaviour {
 public:
  enum TurnState { PTurn = 0, Eturn = 1 };

  // The battle controller of the running scene; empty once its scene is gone.
  static engine::Ref<GameManager> Instance;

  // --- Board: layout and tiles (GameManagerBoard.cpp) ---------------------------------------
  int totalCols = 7;
  int totalRows = 6;
  engine::Vec3 cellSize{1, 0.96f, 1};  // board-local units; y is the row height
  engine::Vec3 cellScale{1, 1, 1};
  const engine::Template* cellItemPrefab = nullptr;
  engine::Ref<engine::GameObject> grid;
  std::vector<engine::Ref<engine::GameObject>> LinePos;  // one anchor per column
  std::vector<engine::Ref<engine::GameObject>> lines;
  std::vector<engine::Ref<Line>> lineList;
  std::vector<engine::Ref<Tile>> t;  // last gathered tiles; removed ones read as empty
  float BaseDistance = 0;            // world units
  engine::Color DisableColor{1, 1, 1, 0.1f};

  void InitArena();

  // --- Chains: drawing a chain (GameManagerChains.cpp) ---------------------------------------
  std::vector<engine::Ref<Tile>> choiceList;
  engine::Ref<Polyline> polyLine;
  int oldX = -1;
  int oldY = -1;
  int oldType = -1;
  int CurrentType = 0;
  bool LastRemoved = false;
  engine::Ref<Tile> FirstTile;  // empty stands for a blank tile of code 0
  static bool IsTileKey;

  void OnBeginDrag(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnEndDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void ChoiceCell(Tile* cell, int x, int y, int type, bool isMove);
  void RemoveLast();

  // --- Resolution: clearing and refill (GameManagerResolve.cpp) -------------------------------
  static int CurrentMatchedType;
  static int CurrentMatchedTypeCount;
  bool TilesAreMoving = false;
  const engine::Template* explosionPrefab = nullptr;
  engine::Vec3 Match5Pos{};
  bool IsBombGenerationInOrder = false;
  engine::Ref<engine::Text> Resulttext;
  engine::Ref<engine::Animator> ResTextAnim;

  // --- Regeneration: flood fill, no-move check, rebuild (GameManagerRegen.cpp) ---------------
  engine::Ref<engine::GameObject> NomatchPanel;
  bool MatchAvailable = false;
  float RegenTimer = 0;
  std::vector<engine::Ref<Line>> L;

  void FindMatch();
  void ResetPuzzle();
  void Regenerate();

  // --- Hints (GameManagerHints.cpp) ---------------------------------------------------------
  engine::Ref<engine::GameObject> HintButton;
  engine::Ref<engine::GameObject> AdonHint;
  const engine::Template* HintEffect = nullptr;
  engine::Ref<engine::GameObject> HF1, HF2, HF3;

  void ShowHint();
  void ShowHintOnad();
  void ResetColors();

  // --- Turns (combat owns them; the board reads and writes them) -----------------------------
  TurnState Tstate = PTurn;
  static bool IsMoving;
  float BasePlayerTurns = 0;
  int DoneTurns = 0;
  float AnimTimer = 0;
  engine::Ref<PcControl> pcControl;
  engine::Ref<NpcControl> npcControl;
  engine::Ref<engine::Animator> anim;  // the hero's
  engine::Ref<engine::AudioSource> AUS;

  void IncreaseEnemyTurn();

  // --- Damage (combat owns them) ------------------------------------------------------------
  bool IsDefence = false;
  bool DefAvtive = false;
  int DefenceTileCount = 0;
  int EdamageCount = 0;

  void ApplyDamageOnEnemy();
  void ApplyHeavyDamageOnEnemy();

  // --- Level start and end (level flow owns them) --------------------------------------------
  bool GameStarted = false;
  bool GameFinished = false;
  bool HaveKey = false;
  bool HaveTimeBomb = false;
  int NeededKeys = 0;
  int TimeBombs = 0;

  // --- Lessons (level flow owns them) -------------------------------------------------------
  int TutNumber = 0;
  engine::Ref<engine::GameObject> Finger01, Finger02, Finger03, Finger04;
  engine::Ref<engine::GameObject> Tut01, Tut02, Tut03, Tut04, Tut05, Tut06;
  engine::Ref<engine::GameObject> TutBackDisable;
  std::vector<engine::Ref<Tile>> TutTile;

  void NextTut(float Delay);

  // --- Objectives: keys, time bombs, direction bombs, prizes (objectives own them) ------------
  int CollectedKeys = 0;
  int DeactiveBombs = 0;
  std::vector<engine::Vec3> Tpos;
  std::vector<int> BombTurns;
  std::vector<engine::Ref<Tile>> DirectBombLineTiles;
  engine::Ref<Tile> DirBomb;
  float BombRemoveTime = 0;

  void SetBackKeys();
  void UpdateTimeBombs();
  void Checktiles();
  void BombExplode(int TileId);
  void SetDirectionBomb();
  void RemoveDirection(int id);
  void RemoveMatches(int ClearIndex, int PrizeTileID);

  // --- Engine steps --------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "GameManager"; }

 private:
  friend class BoardTestAccess;

  // Board
  engine::Vec3 CalcX(int x) const;
  engine::Vec3 CalcY(int y) const;
  engine::Vec3 CalcXY(int x, int y) const;
  void InitNears();
  void CheckBoard() const;
  void BuildColumn(int c, int tilesBefore);
  void StartBoard();
  // Every tile of the current columns, in scene order (ascending ID).
  std::vector<Tile*> BoardTiles() const;
  std::vector<Tile*> LiveTiles(const std::vector<engine::Ref<Tile>>& list) const;
  // What the chain-of-three search needs of each tile, in the same order.
  static std::vector<BoardRules::TileInfo> SearchInfo(const std::vector<Tile*>& tiles);

  // Chains
  void DrawPolyLine();
  bool InputOpen() const;
  Tile* TileUnderPointer(engine::Vec2 screen, bool allowKeys) const;
  bool EnemyHealthAboveZero() const;

  // Resolution
  void DoneDrag();
  void DropShortChain();
  void ShowClear(const std::vector<Tile*>& chain);
  void CountMove();
  void ApplyChainEffect(int code, int n);
  void ApplyAttack(int code, int n);
  void ApplyHeal(int n);
  void ApplyDefence(int n);
  void HideLessonObjects();
  void PlayOneShot(engine::AudioClip* clip);
  void SingleClear(Tile* tile);
  void LineClear();
  void SortAllColumns();
  void ResetResAnim();
  engine::Routine DelayAction(float dTime, std::function<void()> callback);

  // Regeneration
  void DoAutoClear(Tile* start);
  void SetBacktiles(int type);

  // Hints
  void PlaceHintEffect(Tile* tile, engine::Ref<engine::GameObject>& slot);
};
