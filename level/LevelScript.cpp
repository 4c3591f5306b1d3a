/*
 * Gives the harness its level commands, object addresses and dump sections, as free functions
 * handed over by RegisterLevelScriptHooks. A command that fails returns false and an address that
 * finds nothing returns null, both with the reason in `error`; a dump section with nothing to show
 * returns a JSON null. The functions keep no state of their own: each call looks again at the
 * scene and the shared Instance references, so the answers follow whatever is loaded at that
 * moment.
 */
#include "level/LevelScript.h"

#include <charconv>
#include <string>

#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "level/BattleView.h"
#include "level/LevelDataHolder.h"
#include "level/LevelLibrary.h"
#include "level/TouranmentManager.h"

namespace {

using nlohmann::json;

// The whole text must be one number: from_chars stops at the first other character, and the end
// check then refuses "7x" or "7 ". A value too large for an int fails through `ec`.
bool ParseInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool LevelCommand(engine::Engine& engine, const std::vector<std::string>& args,
                  std::string& error) {
  int index = 0;
  bool tournament = args.size() == 2 && args[1] == "tournament";
  // ParseInt comes last, so args[0] is read only once the count is known to be 1 or 2. A misspelt
  // second word is refused rather than starting the ordinary level.
  if (args.empty() || args.size() > 2 || (args.size() == 2 && !tournament) ||
      !ParseInt(args[0], index)) {
    error = "expected level N [tournament], e.g. level 7";
    return false;
  }
  return StartLevel(engine, index, tournament, true, error);
}

bool LevelsCommand(engine::Engine&, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "expected levels FILE, a level set file";
    return false;
  }
  if (!LevelLibrary::Instance) {
    error = "this run has no statistics tables to check the levels against";
    return false;
  }
  // The file is read into a local set, so a refused one leaves the library's present levels as
  // they were.
  engine::Faults faults;
  LevelSet set = LoadLevelSetFile(args[0], LevelLibrary::Instance->data.enemies, faults);
  if (!faults.Empty()) {
    error = "the level set is refused:";
    for (const std::string& fault : faults.Lines())
      error += "\n  " + fault;
    return false;
  }
  // Replaces the whole vector: a LevelData pointer got earlier from LevelSet::Find does not
  // outlive this.
  LevelLibrary::Instance->data.levels = std::move(set);
  return true;
}

// When two enemies share a StackPos, the first one the engine lists is taken.
NpcControl* EnemyAt(engine::Engine& engine, int stackPos) {
  for (NpcControl* enemy : engine.FindObjectsOfType<NpcControl>(true))
    if (enemy->StackPos == stackPos) return enemy;
  return nullptr;
}

// The running battle's own hero comes first; the scene search serves when no battle runs or it
// names no hero.
PcControl* TheHero(engine::Engine& engine) {
  if (const GameManager* gm = BattleView::Running())
    if (PcControl* hero = BattleView::Read(*gm).hero) return hero;
  return engine.FindObjectOfType<PcControl>(true);
}

engine::GameObject* HeroAddress(engine::Engine& engine, std::string_view arg, std::string& error) {
  PcControl* hero = arg.empty() ? TheHero(engine) : nullptr;
  if (!arg.empty())
    error = "\"hero\" takes nothing after it";
  else if (!hero)
    error = "no hero in scene \"" + engine.ActiveSceneName() + "\"";
  return hero ? &hero->gameObject() : nullptr;
}

engine::GameObject* EnemyAddress(engine::Engine& engine, std::string_view arg, std::string& error) {
  int k = 0;
  if (!ParseInt(arg, k)) {
    error = "expected enemy:K with K from 1, e.g. enemy:1";
    return nullptr;
  }
  // K has no range check of its own: 0 or a negative number simply matches no StackPos. With three
  // enemies, enemy:5 ends in "(enemies 1-3)", a range made from their count.
  if (NpcControl* enemy = EnemyAt(engine, k)) return &enemy->gameObject();
  int count = static_cast<int>(engine.FindObjectsOfType<NpcControl>(true).size());
  error = "no enemy " + std::to_string(k) + " in scene \"" + engine.ActiveSceneName() + "\" (" +
          (count ? "enemies 1-" + std::to_string(count) : std::string("it has none")) + ")";
  return nullptr;
}

json Fields(engine::Behaviour& behaviour) {
  engine::Reflection r;
  behaviour.Reflect(r);
  json fields = json::object();
  for (auto& f : r.Fields())
    fields[f.name] = f.get();
  // Written after the reflected fields, so these keys replace reflected ones of the same name.
  fields["position"] = behaviour.gameObject().Position();
  fields["active"] = behaviour.gameObject().ActiveInHierarchy();
  if (auto* animator = behaviour.gameObject().GetComponent<engine::Animator>())
    fields["State"] = animator->GetInteger("State");
  return fields;
}

json HeroDump(engine::Engine& engine) {
  PcControl* hero = TheHero(engine);
  return hero ? Fields(*hero) : json();
}

json EnemiesDump(engine::Engine& engine) {
  std::vector<NpcControl*> enemies = engine.FindObjectsOfType<NpcControl>(true);
  if (enemies.empty()) return nullptr;
  // Stable, so enemies with equal StackPos stay in the engine's order, the one EnemyAt searches.
  std::stable_sort(enemies.begin(), enemies.end(),
                   [](NpcControl* a, NpcControl* b) { return a->StackPos < b->StackPos; });
  json list = json::array();
  for (NpcControl* enemy : enemies)
    list.push_back(Fields(*enemy));
  return list;
}

// A key appears only while the object it is read from lives.
json LevelDump(engine::Engine&) {
  json d = json::object();
  if (LevelLibrary::Instance) {
    d["set"] = LevelLibrary::Instance->data.levels.source;
    d["levels"] = LevelLibrary::Instance->data.levels.levels.size();
  }
  if (LevelDataHolder::Instance)
    d["ActiveLevel"] = LevelJson(LevelDataHolder::Instance->ActiveLevel);
  if (TouranmentManager::instance) d["IsTournament"] = TouranmentManager::instance->IsTournament;
  return d.empty() ? json() : d;
}

}  // namespace

void RegisterLevelScriptHooks(engine::ScriptHooks& hooks) {
  hooks.AddCommand("level", LevelCommand);
  hooks.AddCommand("levels", LevelsCommand);
  hooks.AddObjectAddress("hero", HeroAddress);
  hooks.AddObjectAddress("enemy", EnemyAddress);
  hooks.AddDumpSection("hero", HeroDump);
  hooks.AddDumpSection("enemies", EnemiesDump);
  hooks.AddDumpSection("level", LevelDump);
  RegisterLessonScriptHooks(hooks);
}
