/*
 * Builds a small battle on top of the board fixture: level data, camera, a hero, a row of enemies
 * and the panels shown at the end. StartBattle creates the objects and links them to the game
 * manager, holds the turn loop back until everything is in place, then starts the fight and
 * empties the sound log. After that a test plays chains with PlayChain and uses WaitForBoard to
 * let their effects and the enemies' turn run out before the next one.
 */
#include "tests/combat/BattleFixture.h"

#include "engine/Ui.h"
#include "level/LevelDataHolder.h"

using engine::GameObject;

namespace {

engine::AudioClip* Clip(engine::Engine& e, const std::string& name) {
  return e.Audio().LoadClip("Sounds/" + name);
}

}  // namespace

// Builds the board alone; a test that needs a fight calls StartBattle itself, with the enemies it
// wants.
void BattleFixture::SetUp() {
  BoardFixture::SetUp();
}

// Needs at least one enemy, since the first becomes the manager's current one. The hero and the
// end panels are created here too, so one call per test is enough.
void BattleFixture::StartBattle(const std::vector<EnemySpec>& enemies) {
  Seconds(1);  // past the bare board's own start and its first hand-out of moves
  GameObject& holder = engine.CreateObject("LevelDataHolder");
  LevelData& level = holder.AddComponent<LevelDataHolder>().ActiveLevel;
  // The three lists run in parallel: entry i of each describes enemy i, in the order in which the
  // enemies are created below.
  for (const EnemySpec& enemySpec : enemies) {
    level.EnemyNames.push_back(enemySpec.name);
    level.EnemyTypes.push_back(0);
    level.EnemyWaitingTurns.push_back(enemySpec.waitingTurns);
  }
  GameObject& fx = engine.CreateObject("FXCamera");
  camera = &fx.AddComponent<CameraControler>();

  GameObject& heroObject = engine.CreateObject("Hero");
  hero = &heroObject.AddComponent<PcControl>();
  gm->anim = &heroObject.AddComponent<engine::Animator>();
  for (auto [slot, name] : {std::pair{&hero->Attack01, "Attack01"},
                            {&hero->Attack02, "Attack02"},
                            {&hero->Attack03, "Attack03"},
                            {&hero->Hit, "Hit"},
                            {&hero->Def, "Def"},
                            {&hero->DefActive, "DefActive"},
                            {&hero->Potion, "Potion"}})
    *slot = Clip(engine, name);
  gm->pcControl = hero;
  gm->AUS = &engine.CreateObject("GameManagerAudio").AddComponent<engine::AudioSource>();
  gm->Cam = camera;
  gm->DefCoverSFX = Clip(engine, "DefCoverSFX");

  for (size_t i = 0; i < enemies.size(); ++i) {
    const EnemySpec& enemySpec = enemies[i];
    GameObject& o = engine.CreateObject("Enemy" + std::to_string(i + 1));
    // Enemies stand 1.25 apart: 0.5, 1.75, 3.0 and so on.
    o.localPosition = {0.5f + 1.25f * static_cast<float>(i), 0, 0};
    NpcControl& enemy = o.AddComponent<NpcControl>();
    // Stack positions count from 1, while the manager's lists count from 0.
    enemy.StackPos = static_cast<int>(i) + 1;
    enemy.IsBoss = enemySpec.boss;
    enemy.EnemyName = enemySpec.name;
    // One-entry tables with the same figures SetStats uses, for code that reads its values from
    // Data.
    enemy.Data.Health = {enemySpec.health};
    enemy.Data.AttackPower = {enemySpec.maxAttack};
    enemy.RageBar = &engine.CreateObject("Rage", &o).AddComponent<engine::Image>();
    enemy.WaitingTurnsText = &engine.CreateObject("Turns", &o).AddComponent<engine::Text>();
    for (auto [slot, name] : {std::pair{&enemy.Attack01, "EnemyAttack"},
                              {&enemy.Hit, "EnemyHit"},
                              {&enemy.Def, "EnemyDef"},
                              {&enemy.DefActive, "EnemyDefActive"},
                              {&enemy.Potion, "EnemyPotion"},
                              {&enemy.Dead, "EnemyDead"}})
      *slot = Clip(engine, name);
    // Both lists grow in the same pass, so one index finds an enemy and its animator.
    gm->Enemies.emplace_back(&enemy);
    gm->Eanimators.emplace_back(&o.AddComponent<engine::Animator>());
  }
  // Called on both sides of the first frame: before it, so that the start code meets sensible
  // values, and after it, to put back whatever that code has overwritten.
  SetStats(enemies);
  gm->IsInitialized = false;  // the turn loop waits until the cast is complete
  Frames(1);                  // the hero and the enemies run their own start, which may read tables
  SetStats(enemies);
  BuildEndPanels();
  gm->AllEnemies = static_cast<int>(enemies.size());
  gm->npcControl = gm->Enemies.front();
  gm->StarCondition = 12;
  // Static, so a count from an earlier test in the same process would otherwise carry over.
  GameManager::DeadEnemies = 0;
  gm->GameStarted = true;
  gm->IsInitialized = true;
  // Comes after the flags and stats, so the moves are handed out for the finished cast and not for
  // the bare board.
  gm->SetPlayerTurns();
  Frames(1);
  // Drops the sounds of the set-up, so a test finds only those its own actions cause.
  engine.Audio().Recorder()->ClearLog();
}

// Needs the hero and all enemies to exist already, with gm->Enemies in the order of the specs,
// because both are read with the same index.
void BattleFixture::SetStats(const std::vector<EnemySpec>& enemies) {
  hero->Health = 200;
  PcControl::tempHealth = 200;
  hero->AttackPower = 10;
  hero->Defence = 3;
  for (size_t i = 0; i < enemies.size(); ++i) {
    NpcControl& enemy = *gm->Enemies[i];
    enemy.EnemyName = enemies[i].name;
    enemy.Health = enemy.tempHealth = enemies[i].health;
    enemy.MaxAttackPower = enemies[i].maxAttack;
    enemy.WaitingTurns = enemies[i].waitingTurns;
    // Derived from the name: only an enemy called exactly "Mage" becomes one.
    enemy.IsMage = enemies[i].name == "Mage";
  }
}

void BattleFixture::BuildEndPanels() {
  auto text = [this](const char* name) {
    return &engine.CreateObject(name).AddComponent<engine::Text>();
  };
  // Panels start inactive, so finding one active later shows that the end of the battle opened it.
  auto panel = [this](const char* name) {
    GameObject& o = engine.CreateObject(name);
    o.SetActive(false);
    return &o;
  };
  gm->WinPanel = panel("WinPanel");
  gm->WinTournment = panel("WinTournment");
  gm->LosePanel = panel("LosePanel");
  gm->LoseTournment = panel("LoseTournment");
  gm->LogConfirm = panel("LogConfirm");
  gm->RewardCoinText = text("RewardCoinText");
  gm->TRewardText = text("TRewardText");
  gm->CoinText = text("CoinText");
  gm->Log = text("Log");
  GameObject& stars = *panel("StarsAnim");
  gm->StarsAnim = &stars.AddComponent<engine::SkeletonAnimation>();
  gm->StarsAnim->animations = {"one", "two", "three"};
  gm->WinUIAnim = &panel("WinUIAnim")->AddComponent<engine::SkeletonAnimation>();
  gm->WinLoseAUS = &engine.CreateObject("WinLoseAUS").AddComponent<engine::AudioSource>();
  gm->WinSFX = Clip(engine, "WinSFX");
  gm->LoseSFX = Clip(engine, "LoseSFX");
}

// Lays the chain along the bottom row and then up the last column, so neighbours in the list are
// neighbours on the board. For n = 9 that is (0,0) to (6,0), then (6,1) and (6,2). The path holds
// 7 + 5 = 12 tiles, so n must not be larger.
void BattleFixture::PlayChain(int code, int n) {
  FillWithoutChains();
  std::vector<BoardRules::Cell> cells;
  for (int x = 0; x < 7 && static_cast<int>(cells.size()) < n; ++x)
    cells.push_back({x, 0});
  for (int y = 1; static_cast<int>(cells.size()) < n; ++y)
    cells.push_back({6, y});
  for (auto c : cells)
    SetCode(c.x, c.y, code);
  Offer(cells);
  Release();
}

// Runs until the tiles rest, the player is on turn again, the wait delay is used up and nothing is
// moving. It gives up after 600 frames, ten seconds at 60 a second, so a battle that sticks or
// ends shows in the test's own checks instead of hanging it.
void BattleFixture::WaitForBoard() {
  for (int i = 0; i < 600 && (gm->TilesAreMoving || gm->Tstate != GameManager::PTurn ||
                              gm->PlayerWaitDelay > 0 || GameManager::IsMoving);
       ++i)
    Frames(1);
}
