/*
 * Runs one enemy from set-up to death. Start reads the level's entries for its place in the row,
 * and DressForType turns the grade into a skin, health and attack power. After that
 * SetHealthDamage and Damage change Health without limits, Update brings it back into range and
 * draws it, and the HTSetter routine moves HT, the number the label prints. The first Update that
 * finds no health left schedules the hand-over to the next enemy and then the hiding of this one.
 */
#include "combat/NpcControl.h"

#include <algorithm>
#include <array>

#include "combat/FightLink.h"
#include "combat/HealthDisplay.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "level/LessonRules.h"
#include "level/LevelData.h"
#include "level/LevelDataHolder.h"
#include "progression/SaveKeys.h"

namespace {

constexpr int kGradesPerSkin = 10;
constexpr double kHandOverDelay = 2;  // seconds from death to the next enemy
constexpr double kVanishDelay = 3.5;  // seconds from death until the enemy is hidden

// Five looks per kind, by grade 0-9, 10-19, 20-29, 30-39 and 40 on; in the enemy templates' order.
constexpr std::array<std::array<std::string_view, 5>, 3> kSkins = {{
    {"defult", "sword 2", "sword 3", "sword 4", "sword 5"},
    {"LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4", "LEVEL 5"},
    {"LVL 1", "LVL 2", "LVL 3", "LVL 4", "LVL 5"},
}};

// The level's entry for this enemy, or the fallback when the list is too short for it.
int EntryFor(const std::vector<int>& list, int stackPos, int fallback) {
  // Places count from 1, so a StackPos of 0 gives -1 and takes the fallback too.
  int i = stackPos - 1;
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : fallback;
}

}  // namespace

std::string_view EnemySkin(std::string_view enemyName, int enemyType) {
  int kind = Levels::EnemyKind(enemyName);
  if (kind < 0) return {};
  // Grade 27 gives look 2, the third skin; grade 63 gives 6 and is held at 4, the last one.
  int look = std::clamp(enemyType / kGradesPerSkin, 0, 4);
  return kSkins[static_cast<size_t>(kind)][static_cast<size_t>(look)];
}

void NpcControl::Awake() {
  if (engine::GameObject* controller = engine().Find("GameManager"))
    GM = FightLink::ControllerOn(*controller);
}

void NpcControl::Start() {
  GetData();
  tempHealth = Health;
  HT = HealthDisplay::Shown(Health);
  // HT must already be a whole number here, because the routine moves it only in steps of 1.
  StartCoroutine(HTSetter());
  if (Green) Green->SetActive(GreenPro);
  if (Yellow) Yellow->SetActive(YellowPro);
  if (Purple) Purple->SetActive(PurplePro);
}

void NpcControl::GetData() {
  if (LevelDataHolder::Instance) {
    const LevelData& level = LevelDataHolder::Instance->ActiveLevel;
    // The present value is its own fallback, so without a level entry the enemy keeps what it was
    // set up with.
    WaitingTurns = EntryFor(level.EnemyWaitingTurns, StackPos, WaitingTurns);
    EnemyType = EntryFor(level.EnemyTypes, StackPos, EnemyType);
  }
  DressForType();
}

// Sets Health, the maximum and the displayed number together, so each call, also one through
// GetData, puts the enemy back at full health. It does not clear IsDead.
void NpcControl::DressForType() {
  std::string_view skin = EnemySkin(EnemyName, EnemyType);
  auto* skeleton = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
  if (skeleton && !skin.empty()) {
    // The name is set before Initialize so that the skeleton starts in this skin.
    skeleton->initialSkinName = std::string(skin);
    skeleton->Initialize();
  }
  Health = HeroStats::At(Data.Health, EnemyType);
  MaxAttackPower = HeroStats::At(Data.AttackPower, EnemyType);
  // Placed after the table read to override it and before tempHealth is taken, so the lesson
  // enemy's maximum is 300 as well. Its attack power still comes from the table.
  if (LessonRules::IsLessonLevel(Prefs().GetInt(SaveKeys::LevelNumber))) Health = kTutorialHealth;
  tempHealth = Health;
  HT = HealthDisplay::Shown(Health);
  hasStats_ = true;
}

void NpcControl::Update() {
  // Blows and heals can push Health out of range between frames. Clamping first gives the bar, the
  // label and the death test below a value from 0 to the maximum.
  Health = std::clamp(Health, 0.0f, std::max(0.0f, tempHealth));
  if (HPBarfill)
    HPBarfill->fillAmount =
        HealthDisplay::FillToward(HPBarfill->fillAmount, Health, tempHealth, DeltaTime());
  if (HealthText) HealthText->text = HealthDisplay::Label(HT, tempHealth);
  if (Health > 0) {
    if (Canvas) Canvas->SetActive(true);
    return;
  }
  // Health stays at 0 in the frames after death, so without this flag both calls below would be
  // scheduled again in each of them.
  if (IsDead) return;
  IsDead = true;
  if (Canvas) Canvas->SetActive(false);
  // The fight moves on after 2 seconds, while the fallen enemy stays in view for another 1.5
  // before Death switches its object off.
  Invoke(&NpcControl::NextEnemy, kHandOverDelay);
  Invoke(&NpcControl::Death, kVanishDelay);
}

// Can be called straight after a blow, before Update has clamped Health: from 40, a blow of 55
// leaves -15 and this returns -40.
float NpcControl::LandedSince(float before) const {
  return HealthDisplay::Landed(before, Health, tempHealth);
}

void NpcControl::NextEnemy() {
  FightLink::EnemyFell(GM.Get());
}

void NpcControl::Death() {
  gameObject().SetActive(false);
}

// Never finishes by itself; the wait hands control back after each step. It is far shorter than a
// frame, so the label counts at up to kCountSteps per frame.
engine::Routine NpcControl::HTSetter() {
  while (true) {
    HT = HealthDisplay::CountToward(HT, Health);
    co_await engine::Wait{0.0001};
  }
}

void NpcControl::Reflect(engine::Reflection& r) {
  r.Value("Data", [this] { return Data.Name; });
  r.Field("EnemyName", EnemyName);
  r.Field("Health", Health);
  r.Field("tempHealth", tempHealth);
  r.Field("MaxAttackPower", MaxAttackPower);
  r.Field("IsMage", IsMage);
  r.Field("IsBoss", IsBoss);
  r.Field("GreenPro", GreenPro);
  r.Field("YellowPro", YellowPro);
  r.Field("PurplePro", PurplePro);
  r.Value("Green", [this] { return Green && Green->ActiveSelf(); });
  r.Value("Yellow", [this] { return Yellow && Yellow->ActiveSelf(); });
  r.Value("Purple", [this] { return Purple && Purple->ActiveSelf(); });
  r.Field("StackPos", StackPos);
  r.Field("EnemyType", EnemyType);
  r.Field("WaitingTurns", WaitingTurns);
  r.Field("IsDead", IsDead);
  r.Value("HasStats", [this] { return hasStats_; });
  r.Field("HT", HT);
  // References that may be empty are checked in these readers, which then give null, or false for
  // the active flags.
  r.Value("HPBarfill",
          [this] { return HPBarfill ? nlohmann::json(HPBarfill->fillAmount) : nullptr; });
  r.Value("RageBar", [this] { return RageBar ? nlohmann::json(RageBar->fillAmount) : nullptr; });
  r.Value("Canvas", [this] { return Canvas && Canvas->ActiveSelf(); });
  r.Value("WaitingTurnsText",
          [this] { return WaitingTurnsText ? nlohmann::json(WaitingTurnsText->text) : nullptr; });
  r.Value("HealthText", [this] { return HealthText ? nlohmann::json(HealthText->text) : nullptr; });
  r.Value("StrikeMark", [this] { return StrikeMark && StrikeMark->ActiveSelf(); });
  r.Value("skin", [this] {
    auto* skeleton = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
    return skeleton ? nlohmann::json(skeleton->Skin()) : nullptr;
  });
  r.Value("position", [this] { return gameObject().Position(); });
  r.Operation("GetData", [this] { GetData(); });
  // The number is added to Health, so a hit has to be negative. Input that is not a number is
  // ignored.
  r.Operation("SetHealthDamage", [this](const nlohmann::json& j) {
    if (j.is_number()) SetHealthDamage(j.get<float>());
  });
  r.Operation("Damage", [this] { Damage(); });
  r.Operation("NextEnemy", [this] { NextEnemy(); });
  r.Operation("Death", [this] { Death(); });
}
