// GameManager: the battle's frame step, the turns, and the order of the enemies.
#include <algorithm>

#include "board/GameManager.h"
#include "board/TileCode.h"
#include "combat/AnimatorStates.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "combat/TurnRules.h"
#include "engine/Ads.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/Rewards.h"
#include "progression/SaveKeys.h"

namespace {

constexpr float kEnemyTurnLock = 1.5f;
constexpr float kStuckTurnSeconds = 2;
constexpr float kRageFillRate = 5;
constexpr double kResetDelay = 1;
constexpr double kFinishDelay = 0.4;
constexpr float kGuardBreakHold = 0.3f;
constexpr double kWaitBeforeLock = 0.4;

}  // namespace

// The order of steps matters. The current enemy is refreshed before the walk, the walk settles
// IsMoving before the turn steps read it, and the turn steps come before the counter that shows
// their result. The objective flags are updated before the shield is lowered by them.
// UpdateBoardLock comes last so that it sees this frame's walk, timers and ending.
void GameManager::Update() {
  if (!IsInitialized) return;
  float dt = static_cast<float>(engine().GameClock().DeltaTime());
  CountVideoWait(dt);
  if (BombRemoveTime >= 0) BombRemoveTime -= dt;
  if (GameStarted) {
    if (HintButton) HintButton->SetActive(true);
    if (AdonHint) AdonHint->SetActive(Prefs().GetInt(SaveKeys::ShowHint) != 0);
  }
  if (!GameFinished && !NoEnemy && npcControl && ActiveEnemy < static_cast<int>(Eanimators.size()))
    Eanimators[ActiveEnemy] =
        npcControl->gameObject().GetComponentInChildren<engine::Animator>(true);
  CountDownTimers(dt);
  FillRageBar(dt);
  GuardStuckTurn(dt);
  FollowHeroWalk();
  RestingAnimations();
  NoEnemy = std::none_of(Enemies.begin(), Enemies.end(), [](const engine::Ref<NpcControl>& e) {
    return e && e->gameObject().ActiveInHierarchy();
  });
  if (ActiveEnemy < static_cast<int>(Enemies.size())) npcControl = Enemies[ActiveEnemy];
  WalkToEnemy(dt);
  float turnsAtStart = BasePlayerTurns;
  SwitchTurns(turnsAtStart);
  StartEnemyTurn();
  ShowTurnCounter();
  CheckHeroDeath();
  CheckVictory();
  UpdateObjectiveFlags();
  if (RegenTimer > 0) RegenTimer -= dt;
  FadeOverlays(dt);
  if (HaveTimeBomb && TimeBombsOK && DeactiveSheild) DeactiveSheild->SetActive(false);
  LowerShieldForKeys();
  StarRate = Rewards::StarRate(DoneTurns, StarCondition);
  PreviewMatchFive();
  UpdateBoardLock();
}

// Without a current enemy (a bare board) the moves stay as they are.
float GameManager::CurrentWaitingTurns() const {
  return npcControl ? static_cast<float>(npcControl->WaitingTurns) : BasePlayerTurns;
}

engine::AudioSource* GameManager::HeroVoice() const {
  return pcControl ? pcControl->gameObject().GetComponent<engine::AudioSource>() : nullptr;
}

// The hero's steps sound while it walks; the battle's music on the controller plays through.
void GameManager::FollowHeroWalk() {
  engine::AudioSource* voice = HeroVoice();
  if (!voice) return;
  if (!IsMoving || IsPaused)
    voice->Pause();
  else
    voice->UnPause();
}

void GameManager::CountDownTimers(float dt) {
  // The timers may stop slightly below zero, so they are compared with > 0 or <= 0 and not tested
  // for equality.
  for (float* timer : {&PlayerWaitDelay, &AnimTimer, &ETimer})
    if (*timer > 0) *timer -= dt;
}

void GameManager::FillRageBar(float dt) {
  if (!npcControl || !npcControl->HasStats() || !npcControl->RageBar) return;
  engine::Image& bar = *npcControl->RageBar;
  int waiting = npcControl->WaitingTurns;
  // With one turn or fewer to wait there is nothing to build up to, so the bar stands full.
  if (waiting > 1)
    bar.fillAmount = TurnRules::Approach(bar.fillAmount, TurnRules::RageFill(EnemyRage, waiting),
                                         kRageFillRate, dt);
  else
    bar.fillAmount = 1;
}

// A way out for an enemy turn that nothing ends. ResetTurns normally comes about a second after an
// action; if EnemyTurn stays at 1 for more than two seconds, the moves are handed back to the
// player here. Any frame outside the enemy's turn restarts the count.
void GameManager::GuardStuckTurn(float dt) {
  if (EnemyTurn != 1) {
    BugTimer = 0;
    return;
  }
  BugTimer += dt;
  if (BugTimer > kStuckTurnSeconds) {
    EnemyTurn = 0;
    BasePlayerTurns = CurrentWaitingTurns();
  }
}

// Puts the fighters back to rest once their action timers have run out. AnimTimer and ETimer are
// what protect a hit or attack pose from being replaced by idle on the next frame.
void GameManager::RestingAnimations() {
  if (GameFinished || NoEnemy) return;
  if (pcControl && (pcControl->Health > 0 || IsDefence)) {
    if (IsDefence)
      PlayHeroState(HeroState::kShield);
    else if (AnimTimer <= 0)
      PlayHeroState(HeroState::kIdle);
  }
  // An enemy made this frame takes its stats when it first runs: until then its health of 0 is
  // no death.
  if (!npcControl || !npcControl->HasStats()) return;
  if (npcControl->Health > 0) {
    if (ETimer <= 0 && !IsEnemyDeffence) PlayEnemyState(EnemyState::kIdle);
    return;
  }
  // This part runs on each frame the dead enemy stays current, so the flag limits the sound to one
  // play. GoToNextEnemy clears it for the next enemy.
  if (!EnemyDeathSFXPlayed) {
    EnemyDeathSFXPlayed = true;
    PlayOneShot(npcControl->Dead);
  }
  PlayEnemyState(EnemyState::kDead);
  Invoke(&GameManager::ResetTurns, kResetDelay);
}

void GameManager::PlayHeroState(int state) {
  if (anim) anim->SetInteger("State", state);
}

void GameManager::PlayEnemyState(int state) {
  // The animator list can be shorter than the enemy index; the state is then dropped.
  if (ActiveEnemy >= static_cast<int>(Eanimators.size())) return;
  if (engine::Animator* animator = Eanimators[ActiveEnemy].Get())
    animator->SetInteger("State", state);
}

// Moves the hero a step toward the current enemy and reports through IsMoving, which holds back
// the turn steps and locks the board until he arrives.
void GameManager::WalkToEnemy(float dt) {
  if (!NoEnemy && npcControl && pcControl) {
    engine::GameObject& hero = pcControl->gameObject();
    engine::Vec3 target = npcControl->gameObject().Position();
    if (engine::Vec3::Distance(hero.Position(), target) > TurnRules::kArrivalDistance) {
      // The constant is seconds per unit, so dividing dt by it gives the distance for this frame.
      // At 0.5 seconds per unit, for instance, a frame of 0.1 seconds would move him 0.2 units.
      hero.SetPosition(
          engine::Vec3::MoveTowards(hero.Position(), target, dt / TurnRules::kWalkSecondsPerUnit));
      PlayHeroState(HeroState::kWalk);
      StopedMoving = false;
      IsMoving = true;
      return;
    }
  }
  IsMoving = false;
  // StopedMoving lets the arrival play once per walk and not on each frame of standing still.
  if (!StopedMoving) {
    StopedMoving = true;
    PlayHeroState(HeroState::kArrive);
  }
}

// A bare board without enemies (a scene opened without a level) stays in the player's turn.
void GameManager::SwitchTurns(float turnsAtStart) {
  // Comparing a float with 0 works because the moves start from a whole WaitingTurns and
  // PlayerDoneOneTurn takes off 1 each time: 3, 2, 1, 0. While the count stays at 0 the lock is
  // renewed each frame, so its 1.5 seconds run from the last such frame.
  if (turnsAtStart == 0 && !IsMoving && npcControl) {
    PlayerWaitDelay = kEnemyTurnLock;
    EnemyTurn = 1;
  }
  if (turnsAtStart > 0) Tstate = PTurn;
}

void GameManager::StartEnemyTurn() {
  if (EnemyTurn <= 0 || GameFinished || IsMoving) return;
  Tstate = Eturn;
  Invoke(&GameManager::ResetRage, kResetDelay);
  // This step runs on each frame of the enemy's turn; Invoked makes sure only the first one
  // schedules an action. ResetTurns opens it again.
  if (Invoked) return;
  Invoked = true;
  ScheduleEnemyAction();
}

// Chooses an action and leaves it to Invoke. The fight can change during the delay, so each of the
// three actions checks for itself that the game goes on, the hero stands and the enemy lives.
void GameManager::ScheduleEnemyAction() {
  if (!npcControl) return;
  TurnRules::ScheduledAction next = TurnRules::OrdinaryAction();
  if (npcControl->IsBoss) {
    EnemyRandomAction = engine().Rng().Range(0, 10);
    if (EnemyRandomAction == 0 && IsEnemyDeffence) {
      // A boss never defends twice in a row: it lowers its guard and rolls again.
      EnemyRandomAction = engine().Rng().Range(1, 10);
      // Keeps the lowered guard visible for 0.3 seconds before idle may replace it. The second
      // roll starts at 1, so the 0 that led here cannot come up again.
      ETimer = kGuardBreakHold;
      PlayEnemyState(EnemyState::kGuardBroken);
      IsEnemyDeffence = false;
    }
    next = TurnRules::BossAction(EnemyRandomAction, npcControl->Health, npcControl->tempHealth);
  }
  switch (next.action) {
    case TurnRules::EnemyAction::Attack:
      Invoke(&GameManager::EnemyAttack, next.delay);
      break;
    case TurnRules::EnemyAction::Defence:
      Invoke(&GameManager::EnemyDefence, next.delay);
      break;
    case TurnRules::EnemyAction::Health:
      Invoke(&GameManager::EnemyHealth, next.delay);
      break;
  }
}

void GameManager::ShowTurnCounter() {
  if (!npcControl) return;
  if (npcControl->WaitingTurnsText)
    npcControl->WaitingTurnsText->text = TurnRules::TurnCounterText(BasePlayerTurns);
  // Only in the player's turn: a "0" then means one more move, and the mark says so.
  bool last = Tstate == PTurn && TurnRules::StrikesAfterNextMove(BasePlayerTurns);
  // The caption and the mark share one condition, so exactly one of them is on when both exist.
  if (npcControl->MovesCaption) npcControl->MovesCaption->SetActive(!last);
  if (npcControl->StrikeMark) npcControl->StrikeMark->SetActive(last);
}

void GameManager::CheckHeroDeath() {
  if (!pcControl || pcControl->Health > 0 || GameFinished) return;
  // Comes before the FinishInvoked test so that the dead pose is set again on each frame until the
  // game finishes, over any walk or arrival state set earlier in the frame.
  PlayHeroState(HeroState::kDead);
  if (FinishInvoked) return;
  // Shared with CheckVictory, so only one ending is scheduled. The hero's death is checked first
  // in Update and wins when he and the last enemy fall together.
  FinishInvoked = true;
  Invoke(&GameManager::FinishTouranment, kFinishDelay);
}

// A scene opened without a level (a bare board) has no enemies to beat and never wins.
void GameManager::CheckVictory() {
  if (AllEnemies == 0 || AllEnemies != DeadEnemies || GameFinished || FinishInvoked) return;
  if (Prefs().GetInt(SaveKeys::AdsOff) != 1) engine().Platform().Ads().ShowInterstitial();
  FinishInvoked = true;
  Invoke(&GameManager::FinishGameWin, kFinishDelay);
}

// The objective's counter, then its flags; without either objective both flags stay set, so the
// enemies can be hurt.
void GameManager::UpdateObjectiveFlags() {
  ShowObjectiveCounter();
  // The flags are only ever set here. Once an objective is met, a later change of the counters
  // does not raise the shield again.
  if (HaveKey && CollectedKeys >= NeededKeys) KeysOK = true;
  if (HaveTimeBomb && DeactiveBombs >= TimeBombs) TimeBombsOK = true;
  if (!HaveKey && !HaveTimeBomb) KeysOK = TimeBombsOK = true;
}

void GameManager::UpdateBoardLock() {
  if (!DisablePuzzle) return;
  // Worked out anew each frame, so no other step has to unlock the board: it opens by itself when
  // the last of these reasons ends.
  bool locked = IsMoving || GameFinished || PlayerWaitDelay > 0 || !GameStarted || TilesAreMoving;
  DisablePuzzle->SetActive(locked);
}

void GameManager::SetPlayerTurns() {
  BasePlayerTurns = CurrentWaitingTurns();
}

void GameManager::ResetTurns() {
  EnemyTurn = 0;
  Invoked = false;
  // The moves must be refilled together with ending the turn. Left at 0, they would make
  // SwitchTurns start another enemy turn on the next frame.
  BasePlayerTurns = CurrentWaitingTurns();
}

void GameManager::PlayerDoneOneTurn() {
  BasePlayerTurns -= 1;
}

void GameManager::IncreaseEnemyTurn() {
  if (npcControl) EnemyRage = TurnRules::NextRage(EnemyRage, npcControl->WaitingTurns);
}

void GameManager::ResetRage() {
  EnemyRage = 0;
}

void GameManager::GoToNextEnemy() {
  // After the last enemy the index stays where it is: with AllEnemies at 2 it goes from 0 to 1 and
  // no further. The dead enemy then remains current while CheckVictory ends the battle.
  if (ActiveEnemy + 1 >= AllEnemies) return;
  // The rage belongs to the enemy that fell; the next one starts to build its own from zero.
  EnemyRage = 0;
  ActiveEnemy += 1;
  // The next frame's resting step sees the new enemy: the one that died is not mourned again.
  if (ActiveEnemy < static_cast<int>(Enemies.size())) npcControl = Enemies[ActiveEnemy];
  EnemyDeathSFXPlayed = false;
  PlayEnemyState(EnemyState::kIdle);
}

engine::Routine GameManager::SetWaitDelay(float ActiveTime) {
  co_await engine::Wait{kWaitBeforeLock};
  // Replaces whatever is left of the lock and does not add to it. The board is not locked by this
  // timer during the 0.4 seconds before.
  PlayerWaitDelay = ActiveTime;
}

engine::Routine GameManager::AttackMonster(float delayTime) {
  co_await engine::Wait{delayTime};
}

engine::Routine GameManager::RandomMonsterAttack(float delayTime) {
  co_await engine::Wait{delayTime};
}

// A bare board without enemies (the board's own tests) still takes chains.
bool GameManager::EnemyHealthAboveZero() const {
  return !npcControl || npcControl->Health > 0;
}

void GameManager::ReflectTurns(engine::Reflection& r) {
  r.Field("Tstate", Tstate, engine::Range{PTurn, Eturn});
  r.Field("IsMoving", IsMoving);
  // A static count, shared by all controllers, which FightLink::EnemyFell raises even when it is
  // given no controller.
  r.Field("DeadEnemies", DeadEnemies);
  r.Field("BasePlayerTurns", BasePlayerTurns);
  r.Field("EnemyTurn", EnemyTurn);
  r.Field("Invoked", Invoked);
  r.Field("EnemyRandomAction", EnemyRandomAction);
  r.Field("EnemyRage", EnemyRage);
  r.Field("PlayerWaitDelay", PlayerWaitDelay);
  r.Field("AnimTimer", AnimTimer);
  r.Field("ETimer", ETimer);
  r.Field("BugTimer", BugTimer);
  r.Field("StopedMoving", StopedMoving);
  r.Field("NoEnemy", NoEnemy);
  r.Value("Enemies", [this] { return engine::NamesOf(Enemies); });
  r.Field("ActiveEnemy", ActiveEnemy);
  r.Field("AllEnemies", AllEnemies);
  r.Field("npcControl", npcControl);
  r.Field("EnemyDeathSFXPlayed", EnemyDeathSFXPlayed);
  r.Field("FinishInvoked", FinishInvoked);
  r.Field("StarRate", StarRate);
  r.Field("StarCondition", StarCondition);
  r.Field("DoneTurns", DoneTurns);
  r.Field("DisablePuzzle", DisablePuzzle);
  r.Field("pcControl", pcControl);
  r.Operation("SetPlayerTurns", [this] { SetPlayerTurns(); });
  r.Operation("ResetTurns", [this] { ResetTurns(); });
  r.Operation("PlayerDoneOneTurn", [this] { PlayerDoneOneTurn(); });
  r.Operation("IncreaseEnemyTurn", [this] { IncreaseEnemyTurn(); });
  r.Operation("ResetRage", [this] { ResetRage(); });
  r.Operation("GoToNextEnemy", [this] { GoToNextEnemy(); });
}
