// GameManager: what the harness and messages see of the turns, the damage and the level end.
#include "board/GameManager.h"
#include "combat/NpcControl.h"

// The enemies, the star budget, the reward and the shield show in the level start's section.

namespace {

// The keys are plain strings that the compiler does not check against the members, so renaming a
// member leaves its key behind, and a changed key is lost to whoever asks by the old name.
// EnemyTurn and Invoked belong together: the first marks the enemy's turn, the second that its
// action is already scheduled, and ResetTurns clears both.
void ReflectTurns(engine::Reflection& r, GameManager& g) {
  r.Field("EnemyTurn", g.EnemyTurn);
  r.Field("Invoked", g.Invoked);
  r.Field("EnemyRandomAction", g.EnemyRandomAction);
  r.Field("EnemyRage", g.EnemyRage);
  r.Field("PlayerWaitDelay", g.PlayerWaitDelay);
  r.Field("ETimer", g.ETimer);
  r.Field("BugTimer", g.BugTimer);
  r.Field("StopedMoving", g.StopedMoving);
  r.Field("NoEnemy", g.NoEnemy);
  r.Field("EnemyDeathSFXPlayed", g.EnemyDeathSFXPlayed);
  r.Field("FinishInvoked", g.FinishInvoked);
  r.Field("StarRate", g.StarRate);
  r.Field("DisablePuzzle", g.DisablePuzzle);
}

// DamageFromBomb and bombHitAnim are two stages of one hit: ApplyDamageOnPlayer clears the first
// and raises the second, which a mage's unshielded blow clears. RandomAttackPower holds the last
// roll until the next blow.
void ReflectDamage(engine::Reflection& r, GameManager& g) {
  r.Field("IsEnemyDeffence", g.IsEnemyDeffence);
  r.Field("RandomAttackPower", g.RandomAttackPower);
  r.Field("DamageFromBomb", g.DamageFromBomb);
  r.Field("bombHitAnim", g.bombHitAnim);
  r.Field("GreenActive", g.GreenActive);
  r.Field("YellowActive", g.YellowActive);
  r.Field("PurpleActive", g.PurpleActive);
  r.Field("RedActive", g.RedActive);
  r.Field("Match5Played", g.Match5Played);
  r.Field("KeysOK", g.KeysOK);
  r.Field("TimeBombsOK", g.TimeBombsOK);
}

void ReflectLevelEnd(engine::Reflection& r, GameManager& g) {
  r.Field("TempReward", g.TempReward);
  r.Field("Rewarded", g.Rewarded);
  r.Field("VideoRequested", g.VideoRequested);
  r.Field("VideoWaitStarted", g.VideoWaitStarted);
  r.Field("VideoStarted", g.VideoStarted);
  r.Field("VideoWaitTimer", g.VideoWaitTimer);
  r.Field("WinPanel", g.WinPanel);
  r.Field("LosePanel", g.LosePanel);
  r.Field("WinTournment", g.WinTournment);
  r.Field("LoseTournment", g.LoseTournment);
  // The text object may be absent, and the value is then JSON null instead of a read through an
  // empty reference. The lambda holds the manager by reference, so it must not be called after the
  // manager is gone.
  r.Value("RewardCoinText",
          [&g] { return g.RewardCoinText ? nlohmann::json(g.RewardCoinText->text) : nullptr; });
  r.Value("TRewardText",
          [&g] { return g.TRewardText ? nlohmann::json(g.TRewardText->text) : nullptr; });
  r.Value("Log", [&g] { return g.Log ? nlohmann::json(g.Log->text) : nullptr; });
  r.Field("score", g.score);
}

}  // namespace

// The three helpers are free functions, so the members they name must be accessible from outside
// the class.
void GameManager::ReflectBattle(engine::Reflection& r) {
  ReflectTurns(r, *this);
  ReflectDamage(r, *this);
  ReflectLevelEnd(r, *this);
  using Op = void (GameManager::*)();
  // Op fits only void methods without parameters, so routines such as AttackPlayer cannot be
  // listed. An operation enters the battle at that step: ApplyDamageOnPlayer skips the pose and
  // delay of EnemyAttack but still starts the blow, and the delays inside a method still apply.
  const std::pair<const char*, Op> operations[] = {
      {"ResetTurns", &GameManager::ResetTurns},
      {"PlayerDoneOneTurn", &GameManager::PlayerDoneOneTurn},
      {"IncreaseEnemyTurn", &GameManager::IncreaseEnemyTurn},
      {"ResetRage", &GameManager::ResetRage},
      {"ApplyDamageOnEnemy", &GameManager::ApplyDamageOnEnemy},
      {"ApplyHeavyDamageOnEnemy", &GameManager::ApplyHeavyDamageOnEnemy},
      {"DisableEffect", &GameManager::DisableEffect},
      {"EnemyAttack", &GameManager::EnemyAttack},
      {"EnemyDefence", &GameManager::EnemyDefence},
      {"EnemyHealth", &GameManager::EnemyHealth},
      {"ActiveShield", &GameManager::ActiveShield},
      {"ApplyDamageOnPlayer", &GameManager::ApplyDamageOnPlayer},
      {"ResetSortingOrder", &GameManager::ResetSortingOrder},
      {"FinishGameWin", &GameManager::FinishGameWin},
      {"FinishTouranment", &GameManager::FinishTouranment},
      {"FinishGameLose", &GameManager::FinishGameLose},
      {"SetRewardText", &GameManager::SetRewardText},
      {"TSetRewardText", &GameManager::TSetRewardText},
      {"ShowStars", &GameManager::ShowStars},
      {"ShowStarAnim", &GameManager::ShowStarAnim},
      {"RequestDouble", &GameManager::RequestDouble},
      {"RequestRewardBasedVideo", &GameManager::RequestRewardBasedVideo},
      {"GetReward", &GameManager::GetReward},
      {"DoubleReward", &GameManager::DoubleReward}};
  // A structured binding cannot be captured by the browser build's compiler.
  for (const auto& entry : operations) {
    // Copied out because the table is local and gone once this method returns; a lambda holding a
    // reference to the entry would be left dangling.
    Op op = entry.second;
    r.Operation(entry.first, [this, op] { (this->*op)(); });
  }
}
