// GameManager: the level start, in its order. Creation makes the hero; the first frame reads the
// level and the mode, stands the enemies in a row, builds the board, resets the per-battle state
// and starts the other concerns' routines; 0.8 s later the player gets the first enemy's moves.
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "combat/AnimatorStates.h"
#include "combat/CameraControler.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Format.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "level/BattleJournal.h"
#include "level/GameSpeed.h"
#include "level/LessonRules.h"
#include "level/LevelDataHolder.h"
#include "level/Rewards.h"
#include "level/TouranmentManager.h"
#include "objectives/ObjectiveRules.h"
#include "progression/SaveKeys.h"

// The statics outlive their scene: the level start gives a reloaded battle fresh ones.
engine::Ref<GameManager> GameManager::Instance;
bool GameManager::IsTileKey = false;
int GameManager::CurrentMatchedType = 0;
int GameManager::CurrentMatchedTypeCount = 0;
bool GameManager::IsMoving = false;
int GameManager::DeadEnemies = 0;

void GameManager::ResetStatics() {
  IsTileKey = false;
  CurrentMatchedType = 0;
  CurrentMatchedTypeCount = 0;
  IsMoving = false;
  DeadEnemies = 0;
}

namespace {

constexpr float kEnemySpacing = 1.25f;    // world units between enemies of the row
constexpr float kDragonFieldOfView = 72;  // degrees
constexpr double kFirstTurnDelay = 0.8;   // seconds until the player has the first moves
constexpr double kLessonDelay = 2.5;      // seconds until a lesson opens
constexpr int kObjectiveCount = 3;        // keys to collect, bombs to defuse
constexpr int kTargetFrameRate = 60;

// Keeps each colour channel and clears the alpha of whatever the overlay draws with.
void MakeTransparent(const engine::Ref<engine::GameObject>& overlay) {
  if (!overlay) return;
  if (auto* sprite = overlay->GetComponent<engine::SpriteRenderer>()) sprite->color.a = 0;
  if (auto* image = overlay->GetComponent<engine::Image>()) image->color.a = 0;
  if (auto* skeleton = overlay->GetComponent<engine::SkeletonAnimation>()) skeleton->color.a = 0;
}

float RoundedY(const std::vector<engine::Ref<Line>>& columns, size_t c, size_t r) {
  if (c >= columns.size() || !columns[c] || r >= columns[c]->items.size()) return 0;
  const auto& tile = columns[c]->items[r];
  return tile ? static_cast<float>(engine::RoundHalfEven(tile->gameObject().Position().y)) : 0;
}

}  // namespace

const LevelData& GameManager::Level() const {
  // A battle scene opened without a level (a board test, --scene) plays an empty one.
  static const LevelData kNoLevel;
  return LevelDataHolder::Instance ? LevelDataHolder::Instance->ActiveLevel : kNoLevel;
}

void GameManager::Awake() {
  Instance = this;
  // Here, not in each way into a battle, so that every battle is journaled however it began.
  if (BattleJournal* journal = BattleJournal::Of(engine())) journal->BattleCreated();
  CreateHero();
}

void GameManager::OnDestroy() {
  if (Instance.Raw() == this) Instance = nullptr;
}

void GameManager::CreateHero() {
  std::string_view selected =
      SaveKeys::SelectedHero(Prefs().GetString(SaveKeys::SelectedCharacter));
  const bool female = selected == "Female", hero2 = selected == "Hero2";
  const engine::Template* prefab = female ? FemalePrefab : hero2 ? Hero2Prefab : HeroPrefab;
  if (!prefab) return;
  engine::Vec3 at{};
  engine::Quat facing = engine::Quat::Identity();
  if (engine::GameObject* spot = engine().Find("Player")) {
    at = spot->Position();
    facing = spot->Rotation();
  }
  engine::GameObject& hero = engine().Instantiate(*prefab, at, facing);
  (female ? FemaleIns : hero2 ? Hero2Ins : HeroIns) = &hero;
  pcControl = hero.GetComponent<PcControl>();
  if (!pcControl) return;
  anim = pcControl->anim;
  SpecialEffect = pcControl->SPGreen;
  SpeYellow = pcControl->Spyellow;
  SpePurple = pcControl->SPPurple;
  SpeRed = pcControl->SPRed;
  SpeDef = pcControl->SpBlue;
}

void GameManager::Start() {
  auto& prefs = Prefs();
  prefs.SetInt(SaveKeys::PlayCount, prefs.GetInt(SaveKeys::PlayCount) + 1);
  if (engine::GameObject* camera = engine().Find("FXCamera"))
    Cam = camera->GetComponent<CameraControler>();
  AUS = gameObject().GetComponent<engine::AudioSource>();
  float music = prefs.GetFloat(SaveKeys::Master), effects = prefs.GetFloat(SaveKeys::SFX);
  if (Master) Master->SetFloat("MasterVol", music);
  if (SFX) SFX->SetFloat("SFXVol", effects);
  if (MusicSlider) MusicSlider->SetValueWithoutNotify(music);
  if (SFXSlider) SFXSlider->SetValueWithoutNotify(effects);
  prefs.SetInt(SaveKeys::Moves, 0);
  GetLevelData();
  engine().GameClock().SetTimeScale(GameSpeed::kRunning);
  bool tournament = TouranmentManager::instance && TouranmentManager::instance->IsTournament;
  if (!tournament) {
    prefs.SetInt(SaveKeys::LastPlay, LevelIDX);
    return;
  }
  Show(Timer, true);
  Show(CoinBG, false);
  Show(PauseButton, false);
  Val = Rng().Range(1, 9);
}

void GameManager::GetLevelData() {
  const LevelData& level = Level();
  if (level.HaveKey) {
    HaveKey = true;
    NeededKeys = kObjectiveCount;
  }
  if (level.HaveBomb) {
    HaveTimeBomb = true;
    TimeBombs = kObjectiveCount;
  }
  // Both counters stand at one place; the frame step writes only the one shown.
  const ObjectiveRules::Counter counter = ObjectiveRules::ShownCounter(HaveKey, HaveTimeBomb);
  if (counter == ObjectiveRules::Counter::Keys) Show(KeyBG, true);
  if (counter == ObjectiveRules::Counter::Bombs) Show(BombBG, true);
  if (level.HaveDialog)
    HaveDialog = true;  // play opens when the dialog ends
  else if (!LessonRules::IsLessonLevel(Prefs().GetInt(SaveKeys::LevelNumber)))
    GameStarted = true;  // level 1 opens with its lesson's first step
  StarCondition = level.MaxTurns;
  GetTypeData();
}

void GameManager::GetTypeData() {
  const LevelData& level = Level();
  bool shielded = level.HaveKey || level.HaveBomb;
  Enemies.clear();
  Eanimators.clear();
  engine::Vec3 at = EnemyGenPos ? EnemyGenPos->Position() : engine::Vec3{};
  engine::Quat facing = EnemyGenPos ? EnemyGenPos->Rotation() : engine::Quat::Identity();
  if (!shielded) Show(DeactiveSheild, false);  // the scene's own shield, when it has one
  for (size_t i = 0; i < level.EnemyNames.size(); ++i) {
    int kind = Levels::EnemyKind(level.EnemyNames[i]);
    // The level set refuses unknown names when it loads; a hand-made scene may lack a template.
    if (kind < 0 || !EnemiesPrefab[kind]) continue;
    if (level.EnemyNames[i] == "Dragon")
      if (engine::Camera* camera = engine().MainCamera()) camera->fieldOfView = kDragonFieldOfView;
    engine::GameObject& enemy = engine().Instantiate(*EnemiesPrefab[kind], at, facing);
    auto* npc = enemy.GetComponent<NpcControl>();
    if (npc) {
      npc->StackPos = static_cast<int>(i) + 1;
      if (level.IsBoss) npc->IsBoss = true;
    }
    if (shielded && i == 0) DeactiveSheild = enemy.Child(1);
    Enemies.emplace_back(npc);
    Eanimators.emplace_back(enemy.GetComponent<engine::Animator>());
    at.x += kEnemySpacing;
    if (EnemyGenPos) EnemyGenPos->SetPosition(at);
  }
  Show(ConnectingPanel, false);
  InitializeLevel();
}

void GameManager::InitializeLevel() {
  Show(ConnectingPanel, false);
  if (StarsAnim) StarsAnim->gameObject().SetActive(false);
  BombTurns.assign(static_cast<size_t>(TimeBombs), 0);
  if (AUS) AUS->Play();
  ResetStatics();
  StartBoard();  // the chain list, the board, its tile list and adjacency
  StartCoroutine(RandomMonsterAttack(Rng().Range(3.0f, 6.0f)));
  GameFinished = false;
  AllEnemies = static_cast<int>(Enemies.size());
  if (ActiveEnemy >= 0 && ActiveEnemy < AllEnemies) npcControl = Enemies[ActiveEnemy];
  PlayHeroState(HeroState::kIdle);
  if (ActiveEnemy >= 0 && ActiveEnemy < AllEnemies) PlayEnemyState(EnemyState::kIdle);
  if (CoinText) CoinText->text = std::to_string(Prefs().GetInt(SaveKeys::LastC));
  templine = lineList;
  GreenActive = YellowActive = PurpleActive = DefAvtive = RedActive = false;
  for (auto* overlay : {&SpecialEffect, &SpeYellow, &SpePurple, &SpeRed, &SpeDef})
    MakeTransparent(*overlay);
  dis = RoundedY(templine, 0, 1) - RoundedY(templine, 0, 0);
  dif = RoundedY(templine, 0, 0) - RoundedY(templine, 1, 0);
  StartObjectives();
  engine().Platform().App().SetTargetFrameRate(kTargetFrameRate);
  LevelIDX = Prefs().GetInt(SaveKeys::LevelNumber);
  float power = pcControl ? pcControl->AttackPower : 0;
  Attackpower2 = 2 * power;
  AttackPower3 = 3 * power;
  BaseReward = Rewards::BaseReward(LevelIDX);
  if (HaveDialog) {
    SetLevelDialogs();
    StartCoroutine(ShowDialog());
    Show(PauseButton, false);
    Show(CoinBG, false);
  }
  IsInitialized = true;
  OpenLessons();
  // The hint waits for play as the board does: a hint asked for under a shut board lit a chain
  // that could not be drawn, over the lesson to come. The frame step shows it once play opens.
  if (!GameStarted) Show(HintButton, false);
  // Keys and bombs, and level 1's preset, have taken their tiles: the search must see the board
  // the player gets, or a start whose chains the keys took would wait for a fall that never comes.
  FindMatch();
}

void GameManager::StartObjectives() {
  if (HaveKey) {
    KeysPos.assign(static_cast<size_t>(NeededKeys), {});
    AddKeys();
    InvokeRepeating(&GameManager::KeyposSetter, 1, 1);
    StartCoroutine(KeyRemover());
    InvokeRepeating(&GameManager::KeyChecker, 5, 5);
    Show(DeactiveSheild, true);
  }
  if (HaveTimeBomb) {
    Tpos.assign(static_cast<size_t>(TimeBombs), {});
    AddTimeBomb();
    StartCoroutine(tileposSetter(TileCode::TimeBomb));
    StartCoroutine(BombRemover());
    StartCoroutine(tileChecker(TileCode::TimeBomb));
    Show(DeactiveSheild, true);
  }
}

// Level 1's guided lesson, the first turn, and the enemy and objective lessons.
void GameManager::OpenLessons() {
  int level = Prefs().GetInt(SaveKeys::LevelNumber);
  if (LessonRules::IsLessonLevel(level)) {
    TutNumber = 1;
    ApplyTutorialBoard();
    Invoke(&GameManager::OpenTutorial, kLessonDelay);
  }
  Invoke(&GameManager::SetPlayerTurns, kFirstTurnDelay);
  void (GameManager::*lesson)() = nullptr;
  switch (level) {
    case 2:
      lesson = &GameManager::ShowSoldierTut;
      break;
    case 3:
      lesson = &GameManager::ShowMageTut;
      break;
    case 5:
      lesson = &GameManager::ShowDragonTut;
      break;
    case 8:
      lesson = &GameManager::ShowKeyTut;
      break;
    case 12:
      lesson = &GameManager::ShowBombTut;
      break;
    default:
      return;
  }
  // The lesson is read before the fight: play opens when its panel is closed, so no chain is on
  // its way while the panel stands and nothing can end the battle under it.
  GameStarted = false;
  Invoke(lesson, kLessonDelay);
}

void GameManager::ReflectLevelStart(engine::Reflection& r) {
  r.Field("HeroIns", HeroIns);
  r.Field("FemaleIns", FemaleIns);
  r.Field("Hero2Ins", Hero2Ins);
  r.Field("EnemyGenPos", EnemyGenPos);
  r.Field("GameStarted", GameStarted);
  r.Field("IsInitialized", IsInitialized);
  r.Field("HaveKey", HaveKey);
  r.Field("HaveTimeBomb", HaveTimeBomb);
  r.Field("HaveDialog", HaveDialog);
  r.Field("NeededKeys", NeededKeys);
  r.Field("TimeBombs", TimeBombs);
  r.Value("KeyBG", [this] { return KeyBG && KeyBG->ActiveSelf(); });
  r.Value("BombBG", [this] { return BombBG && BombBG->ActiveSelf(); });
  r.Field("LevelIDX", LevelIDX);
  r.Field("Attackpower2", Attackpower2);
  r.Field("AttackPower3", AttackPower3);
  r.Field("Cam", Cam);
  r.Value("Timer", [this] { return Timer && Timer->ActiveSelf(); });
  r.Value("CoinBG", [this] { return CoinBG && CoinBG->ActiveSelf(); });
  r.Value("PauseButton", [this] { return PauseButton && PauseButton->ActiveSelf(); });
  r.Value("templine", [this] { return engine::NamesOf(templine); });
  r.Field("dis", dis);
  r.Field("dif", dif);
}
