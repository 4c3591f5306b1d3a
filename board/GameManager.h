#pragma once

#include <array>
#include <functional>
#include <initializer_list>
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
class CameraControler;
struct LevelData;

// The one controller of a battle scene. The header is its index: each heading names the
// subsystem that owns the fields under it and the file that holds the concern's operations,
// its reflection included. Nothing outside those files reads it whole: the board's pieces go
// through board/BoardLink.h, the fighters through combat/FightLink.h, everyone else through
// the read-only views (level/BattleView.h, objectives/ObjectivesView.h).
class GameManager : public engine::Behaviour {
 public:
  enum TurnState { PTurn = 0, Eturn = 1 };

  // The battle controller of the running scene; empty once its scene is gone.
  static engine::Ref<GameManager> Instance;

  // --- Battle board: layout and tiles (board/GameManagerBoard.cpp) -------------------------------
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

  // --- Battle board: drawing a chain (board/GameManagerChains.cpp) -------------------------------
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

  // --- Battle board: clearing and refill (board/GameManagerResolve.cpp) --------------------------
  static int CurrentMatchedType;
  static int CurrentMatchedTypeCount;
  bool TilesAreMoving = false;
  const engine::Template* explosionPrefab = nullptr;
  engine::Vec3 Match5Pos{};
  bool IsBombGenerationInOrder = false;
  engine::Ref<engine::Text> Resulttext;
  engine::Ref<engine::Animator> ResTextAnim;

  // A tile's latest fall has ended; the last tile of the board to come to rest ends the fall.
  void TileCameToRest();

  // --- Battle board: no-move check and rebuild (board/GameManagerRegen.cpp) ----------------------
  engine::Ref<engine::GameObject> NomatchPanel;
  bool MatchAvailable = false;
  float RegenTimer = 0;
  std::vector<engine::Ref<Line>> L;

  void FindMatch();
  void ResetPuzzle();
  void Regenerate();

  // --- Battle board: hints (board/GameManagerHints.cpp) ------------------------------------------
  engine::Ref<engine::GameObject> HintButton;
  engine::Ref<engine::GameObject> AdonHint;
  const engine::Template* HintEffect = nullptr;
  engine::Ref<engine::GameObject> HF1, HF2, HF3;

  void ShowHint();
  void ShowHintOnad();
  void ResetColors();

  // --- Combat: frame step, turns, the enemies' order (combat/GameManagerTurns.cpp) ---------------
  TurnState Tstate = PTurn;
  static bool IsMoving;       // the hero is walking toward the current enemy
  static int DeadEnemies;     // raised by each dying enemy
  float BasePlayerTurns = 0;  // moves left in this player turn
  float EnemyTurn = 0;        // 1 while an enemy turn is pending
  bool Invoked = false;       // this enemy turn's action is scheduled
  int EnemyRandomAction = 0;  // the boss's last roll
  float EnemyRage = 0;
  float PlayerWaitDelay = 0;  // seconds the board still refuses input
  float AnimTimer = 0;        // seconds the hero's action animation is held
  float ETimer = 0;           // seconds the enemy's action animation is held
  float BugTimer = 0;         // seconds EnemyTurn has stayed at 1
  bool StopedMoving = false;
  bool NoEnemy = false;
  std::vector<engine::Ref<NpcControl>> Enemies;  // fighting order
  std::vector<engine::Ref<engine::Animator>> Eanimators;
  int ActiveEnemy = 0;
  int AllEnemies = 0;
  engine::Ref<NpcControl> npcControl;  // the current enemy, re-read every frame
  bool EnemyDeathSFXPlayed = false;
  bool FinishInvoked = false;
  int StarRate = 0;
  int StarCondition = 0;  // the level's move budget for stars
  int DoneTurns = 0;
  engine::Ref<engine::GameObject> DisablePuzzle;  // the board's input blocker
  engine::Ref<PcControl> pcControl;
  engine::Ref<engine::Animator> anim;  // the hero's
  engine::Ref<engine::AudioSource> AUS;

  void Update() override;  // the battle's frame step
  void SetPlayerTurns();
  void ResetTurns();
  void PlayerDoneOneTurn();
  void IncreaseEnemyTurn();
  void ResetRage();
  void GoToNextEnemy();
  engine::Routine SetWaitDelay(float ActiveTime);
  engine::Routine AttackMonster(float delayTime);
  engine::Routine RandomMonsterAttack(float delayTime);

  // --- Combat: blows, heals, shields, overlays (combat/GameManagerDamage.cpp) --------------------
  bool IsDefence = false;  // the hero's shield is up
  int DefenceTileCount = 0;
  bool IsEnemyDeffence = false;  // the current enemy is defending
  int EdamageCount = 0;
  float RandomAttackPower = 0;
  bool DamageFromBomb = false;
  bool bombHitAnim = false;
  bool GreenActive = false, YellowActive = false, PurpleActive = false, RedActive = false;
  bool DefAvtive = false;
  // The hero's five effect overlays: green, yellow, purple, red and the shield's blue.
  engine::Ref<engine::GameObject> SpecialEffect, SpeYellow, SpePurple, SpeRed, SpeDef;
  bool Match5Played = false;
  engine::Ref<engine::GameObject> DeactiveSheild;  // the enemy shield of objective levels
  engine::AudioClip* DefCoverSFX = nullptr;
  engine::AudioClip* Match5SFX = nullptr;
  const engine::Template* PlayerExplode = nullptr;
  bool KeysOK = false;
  bool TimeBombsOK = false;

  void ApplyDamageOnEnemy();
  void ApplyHeavyDamageOnEnemy();
  void DisableEffect();
  void EnemyAttack();
  void EnemyDefence();
  void EnemyHealth();
  void ActiveShield();
  void ApplyDamageOnPlayer();
  engine::Routine AttackPlayer(float delayTime);
  void ResetSortingOrder();

  // --- Board objectives: keys (objectives/GameManagerKeys.cpp) -----------------------------------
  int GeneratedKeys = 0;
  int CollectedKeys = 0;
  std::vector<engine::Vec3> KeysPos;  // last recorded world positions, in scene order
  bool ChestOpened = false;           // the enemy shield has been lowered for the keys
  int AvailableBombs = 0;             // key tiles at the last recount
  engine::Ref<engine::Text> KeyText;

  void AddKeys();
  void KeyposSetter();
  engine::Routine KeyRemover();
  void KeyChecker();
  void SetBackKeys();
  void CheckKeys();

  // --- Board objectives: time bombs, tap bomb (objectives/GameManagerTimeBombs.cpp) --------------
  int GeneratedBombs = 0;
  int DeactiveBombs = 0;  // defused and exploded together
  std::vector<engine::Vec3> Tpos;
  std::vector<int> BombTurns;  // WaitTurns recorded beside Tpos
  int AvailableKeys = 0;       // time-bomb tiles at the last recount
  bool IsRemovingTimeBomb = false;
  engine::Ref<engine::Text> BombText;
  engine::AudioClip* BombSFX = nullptr;
  const engine::Template* TimeBombEffect = nullptr;

  void AddTimeBomb();
  engine::Routine tileposSetter(int type);
  engine::Routine BombRemover();
  engine::Routine tileChecker(int type);
  void UpdateTimeBombs();
  void Checktiles();
  void AddBombs();
  void BombExplode(int TileId);
  void TimeBombReset();

  // --- Board objectives: direction bombs (objectives/GameManagerDirectionBombs.cpp) --------------
  std::vector<engine::Ref<Tile>> DirectBombLineTiles;
  std::vector<engine::Ref<Line>> DirectBombLines;
  engine::Ref<Tile> DirBomb;
  float BombRemoveTime = 0;  // seconds; a new drag keeps the clear marks while above 0
  const engine::Template* DirBombEffect = nullptr;
  engine::Vec3 Matche4Pos{};

  void SetDirectionBomb();
  void RemoveDirection(int id);
  void SetPrizeMatch();
  void RemoveMatches(int ClearIndex, int PrizeTileID);

  // --- Level flow: level start (level/GameManagerLevelStart.cpp) ---------------------------------
  const engine::Template* HeroPrefab = nullptr;
  const engine::Template* FemalePrefab = nullptr;
  const engine::Template* Hero2Prefab = nullptr;
  engine::Ref<engine::GameObject> HeroIns, FemaleIns, Hero2Ins;
  std::array<const engine::Template*, 3> EnemiesPrefab{};  // Soldier, Mage, Dragon
  engine::Ref<engine::GameObject> EnemyGenPos;             // moves along the row as enemies stand
  bool GameStarted = false;    // the board takes input and the hint button shows
  bool IsInitialized = false;  // the level start has finished; the frame step waits for it
  bool HaveKey = false;
  bool HaveTimeBomb = false;
  bool HaveDialog = false;
  int NeededKeys = 0;
  int TimeBombs = 0;
  engine::Ref<engine::GameObject> KeyBG, BombBG;  // the objectives' counters
  int LevelIDX = 0;
  float Attackpower2 = 0;
  float AttackPower3 = 0;
  engine::Ref<CameraControler> Cam;
  engine::AudioMixer* Master = nullptr;
  engine::AudioMixer* SFX = nullptr;
  engine::Ref<engine::Slider> MusicSlider, SFXSlider;
  engine::Ref<engine::GameObject> Timer, CoinBG, PauseButton, ConnectingPanel;
  engine::Ref<engine::Text> CoinText;
  std::vector<engine::Ref<Line>> templine;
  float dis = 0;  // whole-number world step between a column's first two rows
  float dif = 0;  // whole-number world step between the first two columns' bottom rows

  // --- Level flow: level end and rewards (level/GameManagerLevelEnd.cpp) -------------------------
  bool GameFinished = false;
  int BaseReward = 100;  // "LevelNumber" x 300 from the level start on
  int TempReward = 0;
  bool Rewarded = false;
  bool VideoRequested = false, VideoWaitStarted = false, VideoStarted = false;
  float VideoWaitTimer = 0;
  engine::Ref<engine::GameObject> WinPanel, LosePanel, WinTournment, LoseTournment;
  engine::Ref<engine::SkeletonAnimation> WinUIAnim, StarsAnim;
  engine::Ref<engine::AudioSource> WinLoseAUS;
  engine::AudioClip* WinSFX = nullptr;
  engine::AudioClip* LoseSFX = nullptr;
  engine::Ref<engine::Text> RewardCoinText, TRewardText;
  engine::Ref<engine::GameObject> LogConfirm;
  engine::Ref<engine::Text> Log;
  int Val = 0;  // tournament score multiplier, 0 in normal play
  int score = 0;
  // The score a tournament finish counts up to and records.
  int FinalScore() const;

  void FinishGameWin();
  void FinishTouranment();
  void FinishGameLose();
  void SetRewardText();
  void TSetRewardText();
  void ShowStars();
  void ShowStarAnim();
  void RequestDouble();
  void RequestRewardBasedVideo();
  void GetReward();
  // The doubling control: the checks above, then the rewarded video (or, with adverts off, the
  // reward at once). Each watched video counts in "DoubleTimes" for its local day.
  void DoubleReward();

  // --- Level flow: navigation and pause (level/GameManagerNavigation.cpp) ------------------------
  bool IsPaused = false;
  bool IsPause = false;
  engine::Ref<engine::GameObject> LoadingPanel;  // shown on replay
  // Which navigation the offline fall-back completes after its ten seconds.
  bool WaitForReload = false, WaitForNextLevel = false, WaitForMain = false;
  bool CoinValidated = false;  // ends the fall-back without leaving
  int CoinTimeOut = 0;
  void SwitchPause();
  void ReloadLevel();
  void NextLevel();
  void SetToMap();
  void LoadLevel(int index);   // back to the map; the index is not used
  void LateUpdate() override;  // the offline fall-back's count

  // --- Level flow: lessons and the opening dialog (level/GameManagerLessons.cpp) -----------------
  int TutNumber = 0;  // level 1's lesson step; counts on with every counted turn
  std::vector<engine::Ref<Tile>> TutTile;  // the board's tiles when the step started
  std::vector<engine::Ref<Line>> TutLine;  // its columns, in creation order
  engine::Ref<engine::GameObject> IntractiveTutPanel;
  engine::Ref<engine::GameObject> Finger01, Finger02, Finger03, Finger04;
  engine::Ref<engine::GameObject> Tut01, Tut02, Tut03, Tut04, Tut05, Tut06;
  engine::Ref<engine::GameObject> TutBackDisable;  // keeps the screen around the board untouched
  engine::Ref<engine::GameObject> SoldierTut, MageTut, DragonTut, KeyTutPanel, BombTutPanel;
  engine::Ref<engine::GameObject> D01, D02;  // the hero's and the enemy's bubble
  int Dialognumber = 1;

  void NextTut(float Delay);
  void ShowTut();
  void EnemybarTut();  // the step-3 control: on to step 4 without a move
  // The lesson panels' close control: the panel, its blocker and its dimming go, and play opens.
  void CloseLessonPanel();
  // Play has not opened yet (the opening dialog, level 1 before its first step), or a lesson
  // panel covers the board until its control is pressed: the player reads, and cannot play.
  bool LessonHoldsBoard() const;
  // A dimmed tile (a lesson's or a hint's) can neither start nor join a chain.
  bool IsDimmed(const Tile& tile) const;
  // A lesson's text or a dialog bubble is up: time to read, which the game speed leaves alone.
  bool LessonOnScreen() const;
  void ShowSoldierTut();
  void ShowMageTut();
  void ShowDragonTut();
  void ShowKeyTut();
  void ShowBombTut();
  // The level-1 preset tiles over the random start board.
  void ApplyTutorialBoard();
  // The dialog holder's texts for this level, and the two-bubble dialog itself.
  void SetLevelDialogs();
  engine::Routine ShowDialog();

  // --- Engine steps (level start; Reflect: board/GameManagerReflect.cpp) -------------------------
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "GameManager"; }

 private:
  friend class BoardTestAccess;

  // A script may give the board 1 to 32 columns and rows, every one of which fits the screen,
  // so that an objective's counts stay within 32 x 32.
  static constexpr int kMaxBoardSide = 32;
  static constexpr engine::Range kObjectiveCounts{0, kMaxBoardSide* kMaxBoardSide};
  // Battle board: layout and tiles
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

  void ReflectBoard(engine::Reflection& r);

  // Battle board: drawing a chain
  void DrawPolyLine();
  bool InputOpen() const;
  Tile* TileUnderPointer(engine::Vec2 screen, bool allowKeys) const;
  bool EnemyHealthAboveZero() const;

  void ReflectChains(engine::Reflection& r);

  // Battle board: clearing and refill
  void DoneDrag();
  void DropShortChain();
  void ShowClear(const std::vector<Tile*>& chain);
  void CountMove(bool lessonChain);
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

  void ReflectResolution(engine::Reflection& r);

  // Battle board: no-move check and rebuild
  void DoAutoClear(Tile* start);
  void SetBacktiles(int type);

  void ReflectRegeneration(engine::Reflection& r);

  // Battle board: hints
  void PlaceHintEffect(Tile* tile, engine::Ref<engine::GameObject>& slot);

  void ReflectHints(engine::Reflection& r);

  // Combat: turns
  float CurrentWaitingTurns() const;
  // The hero's own audio source (its footsteps), or null.
  engine::AudioSource* HeroVoice() const;
  void FollowHeroWalk();
  void CountDownTimers(float dt);
  void FillRageBar(float dt);
  void GuardStuckTurn(float dt);
  void RestingAnimations();
  void WalkToEnemy(float dt);
  void SwitchTurns(float turnsAtStart);
  void StartEnemyTurn();
  void ScheduleEnemyAction();
  void ShowTurnCounter();
  void CheckHeroDeath();
  void CheckVictory();
  void UpdateObjectiveFlags();
  void UpdateBoardLock();
  // The hero's and the current enemy's animator "State" (combat/AnimatorStates.h).
  void PlayHeroState(int state);
  void PlayEnemyState(int state);

  void ReflectTurns(engine::Reflection& r);

  // Combat: damage
  void FadeOverlays(float dt);
  void PreviewMatchFive();
  void ShakeCamera();
  bool EnemyShieldUp() const;
  void PlayHeroAttackSound(int code, int tiles);
  void LandHit(bool heavy);
  void SetEnemySortingOrder(int order);

  void ReflectDamage(engine::Reflection& r);

  // Board objectives, shared by the three
  void ShowObjectiveCounter();
  void LowerShieldForKeys();
  // A key or bomb that leaves through the bottom row: cleared and refilled from above.
  void RemoveAtBottom(Tile* tile);
  Tile* FirstAtBottom(int code) const;
  // The board's tiles of one code, in scene order.
  std::vector<Tile*> ObjectiveTiles(int code) const;
  bool ChainInProgress() const;
  // The first of the tiles (in their order) standing at this world position.
  static Tile* TileAtPosition(const std::vector<Tile*>& tiles, engine::Vec3 at);
  Tile* TileWithID(int id) const;
  void ShowEffect(const engine::Template* effect, engine::Vec3 at);

  void ReflectKeys(engine::Reflection& r);
  void ReflectTimeBombs(engine::Reflection& r);
  void ReflectDirectionBombs(engine::Reflection& r);

  // Level flow: level start
  void CreateHero();
  void GetLevelData();
  void GetTypeData();
  void InitializeLevel();
  void StartObjectives();
  void OpenLessons();
  const LevelData& Level() const;
  // Every static but Instance, as a battle begins.
  static void ResetStatics();
  void ReflectLevelStart(engine::Reflection& r);

  // Level flow: level end
  void CountVideoWait(float dt);
  void StopCameraSound();
  void PlayEndSound(engine::AudioClip* clip);
  void ShowCoins();
  void AddCoins(int amount);
  void ShowMessage(const std::string& text);
  bool IsTournament() const;
  // "DoubleTimes" of today; the first look on a new day starts the count again.
  int DoublingsToday();
  // The rewarded-video request; true when it went ahead, false when it was refused.
  bool RequestVideo();

  void ReflectLevelEnd(engine::Reflection& r);

  // Level flow: navigation
  void StartCoinCheck();
  void CheckCoinUpdates();  // every pass of the fall-back due by now
  void CheckCoinUpdate();   // one pass
  bool coinCheckStarted_ = false;
  engine::Ticks nextCoinCheck_ = 0;  // unscaled

  void ReflectNavigation(engine::Reflection& r);

  // Level flow: lessons
  // Level 1's play opens with its first step, as the lesson begins.
  void OpenTutorial();
  void GatherTutBoard();
  Tile* TutTileAt(int column, int row) const;
  void DimTutTiles();
  // Lights the step's chain, gives each tile the step's kind and a hint, and lets the finger
  // trace it.
  void LightLessonChain(const engine::Ref<engine::GameObject>& finger);
  void ShowLessonPanel(const engine::Ref<engine::GameObject>& panel, bool blockInput,
                       std::initializer_list<int> litCodes);
  // A chain drawn over the tiles the shown step lights: the lesson's own.
  bool IsLessonChain(const std::vector<Tile*>& chain) const;
  // The health a blow takes: a lesson chain's leaves the lesson's enemy standing.
  float LessonBlowDamage(float damage) const;
  std::vector<engine::Ref<Tile>> lessonChainTiles_;  // lit by the shown step
  bool lessonBlow_ = false;                          // the latest counted chain was the lesson's

  void ReflectLessons(engine::Reflection& r);
};
