// GameManager: the hero's hits, the enemy's three actions and its blow, and the effect overlays.
#include "board/GameManager.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "combat/AnimatorStates.h"
#include "combat/CameraControler.h"
#include "combat/DamageRules.h"
#include "combat/HealthDisplay.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Render.h"
#include "engine/Ui.h"

namespace {

// The doubles are delays in seconds for Invoke. Of the floats, kBlowLands is a coroutine's wait,
// and the others load timers that the frame step counts down.
constexpr double kDisableEffectDelay = 1.2;
constexpr double kResetDelay = 1;
constexpr double kShieldBackDelay = 1.75;
constexpr double kMageBlowDelay = 1.0;
constexpr double kBlowDelay = 0.5;
constexpr double kSortingBackDelay = 1.5;
constexpr float kBlowLands = 0.2f;
constexpr float kEnemyTurnLock = 1.5f;
constexpr float kActionHold = 0.3f;
constexpr float kHitHold = 1;
constexpr int kFrontOrder = 4;
constexpr int kRestingOrder = 1;
constexpr int kMatchFive = 5;

DamageRules::EnemyGuard GuardOf(const NpcControl& enemy) {
  return {enemy.GreenPro, enemy.YellowPro, enemy.PurplePro, enemy.EnemyName};
}

// HeroHit leaves `resisted` false on a protected hit, so protection has to be recognised by the
// enemy state, and before the resistance is tested.
HealthDisplay::Guard GuardOf(const DamageRules::Landing& hit) {
  if (hit.enemyState == EnemyState::kProtectedHit) return HealthDisplay::Guard::Protected;
  return hit.resisted ? HealthDisplay::Guard::Resisted : HealthDisplay::Guard::None;
}

// A hit that took nothing: the enemy's magic shield (while keys or bombs are left) or its guard.
void ShowHeldBack(NpcControl& enemy, int code, bool heavy, HealthDisplay::Guard guard) {
  enemy.ShowBlow(HealthDisplay::AttackPop(0, code, heavy, guard));
}

// An overlay is a world sprite, a canvas picture or an animation; only its alpha changes.
void FadeOverlay(const engine::Ref<engine::GameObject>& overlay, bool shown, float dt) {
  if (!overlay) return;
  if (auto* sprite = overlay->GetComponent<engine::SpriteRenderer>())
    sprite->color.a = DamageRules::FadeAlpha(sprite->color.a, shown, dt);
  if (auto* picture = overlay->GetComponent<engine::Graphic>())
    picture->color.a = DamageRules::FadeAlpha(picture->color.a, shown, dt);
  if (auto* skeleton = overlay->GetComponent<engine::SkeletonAnimation>())
    skeleton->color.a = DamageRules::FadeAlpha(skeleton->color.a, shown, dt);
}

}  // namespace

// Either flag alone brings the shield down. UpdateObjectiveFlags sets both when the level has
// neither keys nor bombs, so such an enemy can be hurt from the start.
bool GameManager::EnemyShieldUp() const {
  return !KeysOK && !TimeBombsOK;
}

void GameManager::ShakeCamera() {
  if (Cam) Cam->Shake();
}

void GameManager::PlayHeroAttackSound(int code, int tiles) {
  if (!pcControl) return;
  // AttackSound counts clips from 1 to 3, the array from 0, hence the minus one.
  engine::AudioClip* clips[] = {pcControl->Attack01, pcControl->Attack02, pcControl->Attack03};
  PlayOneShot(clips[DamageRules::AttackSound(code, tiles) - 1]);
}

void GameManager::SetEnemySortingOrder(int order) {
  if (!npcControl) return;
  for (auto* mesh :
       npcControl->gameObject().GetComponentsInChildren<engine::SkeletonAnimation>(true))
    mesh->sortingOrder = order;
}

// The tests run in order of strength: the magic shield stops the hit first, then a finished game
// or a dead hero, then the enemy's guard. Only a hit that passes them all reaches LandHit.
void GameManager::ApplyDamageOnEnemy() {
  int code = CurrentMatchedType, n = EdamageCount;
  if (!npcControl) return;
  if (EnemyShieldUp()) {
    PlayHeroAttackSound(code, n);
    PlayOneShot(npcControl->Hit);
    PlayOneShot(DefCoverSFX);
    ShakeCamera();
    ShowHeldBack(*npcControl, code, false, HealthDisplay::Guard::Shielded);
    return;
  }
  if (GameFinished) return;
  bool heroAlive = pcControl && pcControl->Health > 0;
  if (IsEnemyDeffence || !heroAlive) {
    if (!heroAlive) return;
    PlayHeroAttackSound(code, n);
    PlayOneShot(npcControl->Hit);
    PlayOneShot(npcControl->Def);
    // Holds the guard-broken pose for 0.3 seconds. IsEnemyDeffence is cleared below, so without
    // this timer RestingAnimations would put the enemy back to idle on the next frame.
    ETimer = kActionHold;
    PlayEnemyState(EnemyState::kGuardBroken);
    ShakeCamera();
    // A guard takes one whole hit, whatever its size, and is then gone.
    IsEnemyDeffence = false;
    ShowHeldBack(*npcControl, code, false, HealthDisplay::Guard::Blocked);
    return;
  }
  LandHit(false);
}

void GameManager::ApplyHeavyDamageOnEnemy() {
  int code = CurrentMatchedType;
  // Scheduled before any of the early returns, so the overlays are switched off even when the hit
  // is held back or there is no enemy.
  Invoke(&GameManager::DisableEffect, kDisableEffectDelay);
  if (!npcControl) return;
  if (EnemyShieldUp()) {
    if (code != TileCode::Yellow && code != TileCode::Purple) PlayOneShot(npcControl->Hit);
    PlayOneShot(DefCoverSFX);
    ShowHeldBack(*npcControl, code, true, HealthDisplay::Guard::Shielded);
    return;
  }
  if (GameFinished) return;
  bool heroAlive = pcControl && pcControl->Health > 0;
  if (IsEnemyDeffence || !heroAlive) {
    if (!heroAlive) return;
    PlayOneShot(npcControl->Def);
    ETimer = kActionHold;
    PlayEnemyState(EnemyState::kGuardBroken);
    ShakeCamera();
    IsEnemyDeffence = false;
    ShowHeldBack(*npcControl, code, true, HealthDisplay::Guard::Blocked);
    return;
  }
  LandHit(true);
}

// Both callers have checked npcControl, and it is used here without another test. The sounds, the
// shake and the timer come for any code, but health and the enemy's state change only when HeroHit
// knows the code as an attack colour.
void GameManager::LandHit(bool heavy) {
  int code = CurrentMatchedType, n = EdamageCount;
  SetEnemySortingOrder(kRestingOrder);
  ETimer = kHitHold;
  PlayHeroAttackSound(code, n);
  PlayOneShot(npcControl->Hit);
  ShakeCamera();
  float power = pcControl ? pcControl->AttackPower : 0;
  if (auto hit = DamageRules::HeroHit(code, n, power, heavy, GuardOf(*npcControl))) {
    // Noted before the blow because the number shown comes from LandedSince(before) and not from
    // hit->damage, which still passes through LessonBlowDamage.
    float before = npcControl->Health;
    // SetHealthDamage takes a signed change: blows are negative, while EnemyHealth passes a
    // positive amount.
    npcControl->SetHealthDamage(-LessonBlowDamage(hit->damage));
    npcControl->ShowBlow(
        HealthDisplay::AttackPop(npcControl->LandedSince(before), code, heavy, GuardOf(*hit)));
    PlayEnemyState(hit->enemyState);
  }
  // The count is spent with the hit. Landing again without a new count would square 0 tiles and
  // take nothing.
  EdamageCount = 0;
}

void GameManager::DisableEffect() {
  GreenActive = YellowActive = PurpleActive = RedActive = DefAvtive = false;
}

void GameManager::EnemyAttack() {
  // Scheduled before the checks, so the turn goes back to the player even when the attack itself
  // is called off.
  Invoke(&GameManager::ResetTurns, kResetDelay);
  if (GameFinished || IsMoving || !npcControl || npcControl->Health <= 0) return;
  // Keeps the board locked through UpdateBoardLock while the attack plays.
  PlayerWaitDelay = kEnemyTurnLock;
  ETimer = kActionHold;
  PlayEnemyState(EnemyState::kAttack);
  // In a level with keys or bombs the shield object is hidden for the attack, and ActiveShield
  // brings it back after 1.75 seconds. EnemyShieldUp reads only the objective flags, so hiding the
  // object does not open the enemy to hits.
  if (HaveKey || HaveTimeBomb) {
    if (DeactiveSheild) DeactiveSheild->SetActive(false);
    Invoke(&GameManager::ActiveShield, kShieldBackDelay);
  }
  // AttackPlayer waits another 0.2 seconds after this delay, so the hero loses health about 1.2
  // seconds after a mage starts and 0.7 after any other enemy.
  Invoke(&GameManager::ApplyDamageOnPlayer, npcControl->IsMage ? kMageBlowDelay : kBlowDelay);
  IsEnemyDeffence = false;
}

void GameManager::ActiveShield() {
  // The objective may have been met during the delay; the shield then stays down.
  if (KeysOK || TimeBombsOK) return;
  PlayOneShot(DefCoverSFX);
  if (DeactiveSheild) DeactiveSheild->SetActive(true);
}

void GameManager::EnemyDefence() {
  if (GameFinished || IsMoving || !npcControl || npcControl->Health <= 0) return;
  PlayOneShot(npcControl->DefActive);
  ETimer = kActionHold;
  PlayEnemyState(EnemyState::kDefend);
  // Besides blocking the next hit, this flag keeps RestingAnimations from returning the enemy to
  // idle once ETimer has run out, so the pose lasts as long as the guard.
  IsEnemyDeffence = true;
  Invoke(&GameManager::ResetTurns, kResetDelay);
}

void GameManager::EnemyHealth() {
  if (GameFinished || IsMoving || !npcControl || npcControl->Health <= 0) return;
  PlayOneShot(npcControl->Potion);
  ETimer = kActionHold;
  PlayEnemyState(EnemyState::kHeal);
  float before = npcControl->Health;
  // A tempHealth of 200 heals 10. The pop is again taken from the health before and after.
  npcControl->SetHealthDamage(DamageRules::EnemyHeal(npcControl->tempHealth));
  npcControl->ShowBlow(HealthDisplay::HealPop(npcControl->LandedSince(before)));
  IsEnemyDeffence = false;
  Invoke(&GameManager::ResetTurns, kResetDelay);
}

void GameManager::ApplyDamageOnPlayer() {
  // Checked again because the enemy may have died, or the game ended, since EnemyAttack scheduled
  // this blow.
  if (GameFinished || !npcControl || npcControl->Health <= 0) return;
  StartCoroutine(AttackPlayer(kBlowLands));
  if (DamageFromBomb) {
    // Cleared at once so that one bomb colours one blow only. bombHitAnim carries the news on to
    // AttackPlayer, which reads it after its wait, so setting it after StartCoroutine is still in
    // time.
    DamageFromBomb = false;
    if (pcControl) PlayOneShot(pcControl->Hit);
    bombHitAnim = true;
    if (PlayerExplode && pcControl) {
      engine::GameObject& hero = pcControl->gameObject();
      engine::GameObject& burst =
          engine().Instantiate(*PlayerExplode, hero.Position(), hero.Rotation(), &hero);
      burst.localScale = engine::Vec3::One();
    }
  } else {
    PlayOneShot(npcControl->Attack01);
    if (pcControl) PlayOneShot(pcControl->Hit);
  }
  // Draws the enemy in front while it strikes; ResetSortingOrder puts it back after 1.5 seconds,
  // and LandHit does so sooner if the hero hits first.
  SetEnemySortingOrder(kFrontOrder);
  Invoke(&GameManager::ResetSortingOrder, kSortingBackDelay);
  ShakeCamera();
}

engine::Routine GameManager::AttackPlayer(float delayTime) {
  Invoke(&GameManager::ResetTurns, kResetDelay);
  co_await engine::Wait{delayTime};
  // The enemy was there before the wait but may be gone after it.
  if (!npcControl) co_return;
  float top = npcControl->MaxAttackPower;
  // Rolls between half and full power: a MaxAttackPower of 20 gives 10 to 20. The roll is
  // positive, and EnemyBlow turns it into a negative change.
  RandomAttackPower = engine().Rng().Range(DamageRules::LowestRoll(top), top);
  auto blow = DamageRules::EnemyBlow(RandomAttackPower, IsDefence, DefenceTileCount,
                                     npcControl->IsMage, bombHitAnim);
  if (pcControl) {
    float before = pcControl->Health;
    // Empty when a shield of five or more tiles took the whole blow. The pop is still shown then,
    // marked as shielded.
    if (blow.healthChange) pcControl->SetHealthDamage(*blow.healthChange);
    auto guard = blow.shieldUsed ? HealthDisplay::Guard::Shielded : HealthDisplay::Guard::None;
    pcControl->ShowBlow(HealthDisplay::StrikePop(pcControl->LandedSince(before), guard));
  }
  if (pcControl) pcControl->Damage();
  if (blow.clearsBombHit) bombHitAnim = false;
  // A shield serves for one blow, whole or small. Clearing IsDefence also lets RestingAnimations
  // drop the raised-shield pose.
  if (blow.shieldUsed) {
    if (pcControl) PlayOneShot(pcControl->Def);
    DefAvtive = false;
    IsDefence = false;
  }
  PlayHeroState(blow.heroState);
}

void GameManager::ResetSortingOrder() {
  SetEnemySortingOrder(kRestingOrder);
}

void GameManager::FadeOverlays(float dt) {
  FadeOverlay(SpecialEffect, GreenActive, dt);
  FadeOverlay(SpeYellow, YellowActive, dt);
  FadeOverlay(SpePurple, PurpleActive, dt);
  FadeOverlay(SpeDef, DefAvtive, dt);
  FadeOverlay(SpeRed, RedActive, dt);
}

// Runs each frame on the chain being dragged. From five colour tiles on it lights one overlay, and
// Match5Played keeps the sound to one play until the chain is shorter again and the tiles are at
// rest.
void GameManager::PreviewMatchFive() {
  auto* first = choiceList.empty() ? nullptr : choiceList.front().Get();
  if (choiceList.size() >= kMatchFive && first && TileCode::IsColour(first->GetTileType())) {
    if (!Match5Played) {
      Match5Played = true;
      PlayOneShot(Match5SFX);
    }
    using DamageRules::Overlay;
    switch (DamageRules::PreviewOverlay(CurrentType)) {
      case Overlay::Yellow:
        YellowActive = true;
        break;
      case Overlay::Green:
        GreenActive = true;
        break;
      case Overlay::Purple:
        PurpleActive = true;
        break;
      case Overlay::Def:
        DefAvtive = true;
        break;
      case Overlay::Red:
        RedActive = true;
        break;
    }
    return;
  }
  // While tiles move, the overlays stay as they are, so a played chain's glow does not vanish the
  // moment the list empties.
  if (TilesAreMoving) return;
  GreenActive = YellowActive = PurpleActive = RedActive = Match5Played = false;
  // A whole shield keeps its overlay after the drag ends; AttackPlayer puts it out when the blow
  // comes.
  if (!DamageRules::ShieldTakesWholeBlow(DefenceTileCount)) DefAvtive = false;
}

void GameManager::ReflectDamage(engine::Reflection& r) {
  r.Field("IsDefence", IsDefence);
  r.Field("DefenceTileCount", DefenceTileCount);
  r.Field("IsEnemyDeffence", IsEnemyDeffence);
  r.Field("EdamageCount", EdamageCount);
  r.Field("RandomAttackPower", RandomAttackPower);
  r.Field("DamageFromBomb", DamageFromBomb);
  r.Field("bombHitAnim", bombHitAnim);
  r.Field("GreenActive", GreenActive);
  r.Field("YellowActive", YellowActive);
  r.Field("PurpleActive", PurpleActive);
  r.Field("RedActive", RedActive);
  r.Field("DefAvtive", DefAvtive);
  r.Field("Match5Played", Match5Played);
  r.Value("DeactiveSheild",
          [this] { return DeactiveSheild ? nlohmann::json(DeactiveSheild->Path()) : nullptr; });
  r.Field("KeysOK", KeysOK);
  r.Field("TimeBombsOK", TimeBombsOK);
  r.Operation("ApplyDamageOnEnemy", [this] { ApplyDamageOnEnemy(); });
  r.Operation("ApplyHeavyDamageOnEnemy", [this] { ApplyHeavyDamageOnEnemy(); });
  r.Operation("DisableEffect", [this] { DisableEffect(); });
  // Called this way the action starts at once, without the delay ScheduleEnemyAction puts before
  // it.
  r.Operation("EnemyAttack", [this] { EnemyAttack(); });
  r.Operation("EnemyDefence", [this] { EnemyDefence(); });
  r.Operation("EnemyHealth", [this] { EnemyHealth(); });
  r.Operation("ActiveShield", [this] { ActiveShield(); });
  r.Operation("ApplyDamageOnPlayer", [this] { ApplyDamageOnPlayer(); });
  r.Operation("ResetSortingOrder", [this] { ResetSortingOrder(); });
}
