#include "app/Autoplay.h"

#include <ostream>
#include <string>

#include "app/App.h"
#include "app/Bot.h"
#include "app/Scenes.h"
#include "app/StopSignal.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/GameData.h"
#include "level/GameSpeed.h"
#include "level/LevelLibrary.h"
#include "progression/SaveKeys.h"

namespace {

// A fresh game for every run, with a save of its own that lives in memory only: the bot never
// touches the player's progress.
Bot::Result PlayOnce(const GameData& data, int level, std::uint64_t seed, int speed,
                     std::string& error) {
  engine::Engine engine;
  RegisterGameScenes(engine);
  engine::Faults ignored;
  engine.Platform().SetDataFolder(DataDir());
  engine.Platform().LoadSettings(AssetDir() / "settings.json", ignored);
  engine.Platform().Network().SetOverride(false);
  engine.Prefs().SetInt(SaveKeys::AdsOff, 1);
  GameSpeed::Choose(engine.Prefs(), speed);
  LevelLibrary::Install(engine, data);
  engine.Seed(seed);
  Bot::Result r;
  if (!StartLevel(engine, level, false, true, error)) return r;
  // On the speed beat, so that --speed changes the frames a battle takes and nothing else.
  r = Bot::PlayBattle(engine, 900, Bot::kSpeedBeat);
  r.level = level;
  r.seed = seed;
  return r;
}

}  // namespace

int RunAutoplay(const AutoplayPlan& plan, std::ostream& out, std::ostream& err) {
  engine::Faults errors;
  GameData data = LoadGameData(AssetDir(), plan.levelSet, errors);
  if (!errors.Empty()) {
    for (auto& e : errors.Lines())
      err << e << "\n";
    return 2;
  }
  std::vector<int> levels = plan.levels;
  if (levels.empty())
    for (const LevelData& level : data.levels.levels)
      levels.push_back(level.Index);
  for (int level : levels) {
    for (int k = 0; k < plan.runs && !StopSignal::Received(); ++k) {
      std::string error;
      Bot::Result r =
          PlayOnce(data, level, plan.seed + static_cast<std::uint64_t>(k), plan.speed, error);
      if (!error.empty()) {
        err << "hexfray: " << error << "\n";
        return 2;
      }
      out << Bot::ToJson(r).dump() << "\n" << std::flush;
    }
  }
  return 0;
}
