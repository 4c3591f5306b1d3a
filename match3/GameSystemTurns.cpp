/*
 * Runs the timed side of the swap board: the idle hint, the blows both fighters exchange, and the
 * stars and sounds of a clear. Update counts hintTime down, and ReadyGameTurn rearms it whenever
 * the board takes input again. The fight coroutines ask FightOver again after their waits, because
 * either side may fall in the meantime.
 */
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Animation.h"
#include "match3/GameSystem.h"
#include "match3/MatchItem.h"

using engine::Vec3;

namespace {

constexpr float kHintDelay = 8;                        // idle seconds before the hint
constexpr float kEnemyBlowMin = 3, kEnemyBlowMax = 6;  // seconds between the enemy's blows
constexpr float kEnemyBlowLanding = 0.7f;
constexpr float kStarFlight = 0.8f;
const Vec3 kStarBend{0, 100, 0};
const Vec3 kStarEnd{-200, 400, 0};

}  // namespace

void GameSystem::Update() {
  // A negative hintTime means no hint is pending, so the step that crosses zero draws one hint and
  // the countdown rests until ReadyGameTurn.
  if (!started_ || hintTime < 0) return;
  hintTime -= DeltaTime();
  if (hintTime < 0) DrawHint();
}

GameSystem::MatchMap GameSystem::FindHint() const {
  return Match3Rules::FindHint(Match3Rules::TypesOf(cells));
}

void GameSystem::DrawHint() {
  MatchMap hints = FindHint();
  if (hints.empty()) return;
  // The first entry is one half of the first productive swap, so a single item pulses and its
  // partner is left for the player to find.
  if (MatchItem* item = FindTile(hints[0].point)) {
    item->DrawHint();
    ++hintsDrawn;
  }
}

void GameSystem::ReadyGameTurn() {
  isDoing = false;
  hintTime = kHintDelay;
}

engine::Routine GameSystem::RandomMonsterAttack(float delayTime) {
  co_await engine::Wait{delayTime};
  while (!FightOver()) {
    if (npcControl) ++enemyStrikes;
    // The blow lands in its own coroutine, so its 0.7 s do not lengthen the 3 to 6 s pause before
    // the next one.
    StartCoroutine(AttackPlayer(kEnemyBlowLanding));
    co_await engine::Wait{Rng().Range(kEnemyBlowMin, kEnemyBlowMax)};
  }
}

engine::Routine GameSystem::AttackPlayer(float delayTime) {
  co_await engine::Wait{delayTime};
  if (FightOver() || !pcControl) co_return;
  pcControl->Damage();
  ++heroHits;
}

// Each clear starts this, including those a refill sets off: the hero swings at once and the
// damage follows after delayTime.
engine::Routine GameSystem::AttackMonster(float delayTime) {
  if (FightOver()) co_return;
  if (pcControl) {
    pcControl->Attack();
    ++heroStrikes;
  }
  co_await engine::Wait{delayTime};
  if (FightOver() || !npcControl) co_return;
  npcControl->Damage();
  ++enemyHits;
}

bool GameSystem::FightOver() const {
  // A missing fighter never ends the fight; only one that is present and fallen does.
  return (npcControl && (npcControl->IsDead || npcControl->Health <= 0)) ||
         (pcControl && pcControl->Health <= 0);
}

void GameSystem::DoStarEffect(Vec3 pos, Data::TileTypes type) {
  int index = Data::ColourIndex(type);
  // The prefab list is read only once the type and index tests have passed, so their order
  // matters.
  if (type <= Data::TileTypes::Empty || index >= static_cast<int>(starEffectPrefabs.size()) ||
      !starEffectPrefabs[index] || !effectArea)
    return;
  engine::GameObject& star = engine().Instantiate(*starEffectPrefabs[index], effectArea.Get());
  star.localPosition = pos;
  engine().Tweens().MoveLocalPath(star, {pos, kStarBend, kStarEnd}, kStarFlight);
}

void GameSystem::PlayMatchSound(Data::TileTypes type) {
  int index = Data::ColourIndex(type);
  if (index < 0 || index >= static_cast<int>(audioMatchSource.size())) return;
  if (auto& source = audioMatchSource[index]) source->Play();
}

void GameSystem::SetupAudioSource() {
  audioMatchClip.clear();
  audioMatchSource.clear();
  // PlayMatchSound picks a source by colour index, so the names in sounds must stand in colour
  // order.
  for (const std::string& name : sounds) {
    engine::AudioClip* clip = engine().Audio().LoadClip("Sounds/" + name);
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.clip = clip;
    source.outputMixer = engine().Audio().FindMixer("SFX");
    source.outputGroup = "SFX";
    audioMatchClip.push_back(clip);
    audioMatchSource.emplace_back(&source);
  }
}

void GameSystem::GotoMenu() {
  // Registered with this board's own scene, so it cannot be refused.
  (void)engine().LoadScene("Menu");
}
