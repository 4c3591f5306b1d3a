/*
 * Reads the level data once, then plays each asked level the asked number of times, giving every
 * run a fresh engine that borrows that data. A run's result leaves as one JSON line on the output
 * stream, while notices and errors go to the error stream. The first level that cannot start ends
 * the whole batch.
 */
#include "app/Autoplay.h"

#include <ostream>
#include <string>

#include "app/App.h"
#include "app/Bot.h"
#include "app/StopSignal.h"
#include "engine/PlayerPrefs.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"
#include "progression/SaveKeys.h"

Bot::Result PlayAutoplayRun(const GameData& data, const AutoplayPlan& plan, int level,
                            std::uint64_t seed, std::vector<std::string>& notices,
                            std::string& error, const std::function<void(engine::Engine&)>& watch) {
  engine::Engine engine;
  Options options;
  options.online = false;
  options.speed = plan.speed;
  notices =
      SetUpEngine(engine, options, {.seed = seed, .levels = &data, .saveInMemory = true}).notices;
  // An advert would hold up the bot's battles.
  engine.Prefs().SetInt(SaveKeys::AdsOff, 1);
  Bot::Result r;
  if (watch) watch(engine);
  // On failure the caller gets a default result, so `error` must be checked before the result is
  // used.
  if (!StartLevel(engine, level, plan.tournament, true, error)) return r;
  // On the speed beat, so that --speed changes the frames a battle takes and nothing else.
  r = Bot::PlayBattle(engine, 900, Bot::kSpeedBeat);
  r.level = level;
  r.seed = seed;
  return r;
}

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
  bool told = false;  // the set-up's notices, once rather than once per run
  for (int level : levels) {
    // After a stop signal the remaining levels start no run either, and the return is still 0;
    // RunBotRuns turns that into the signal's exit code.
    for (int k = 0; k < plan.runs && !StopSignal::Received(); ++k) {
      std::string error;
      std::vector<std::string> notices;
      // Seeds restart at every level: seed 5 with three runs plays 5, 6 and 7 on each.
      Bot::Result r = PlayAutoplayRun(data, plan, level, plan.seed + static_cast<std::uint64_t>(k),
                                      notices, error);
      if (!told)
        for (auto& notice : notices)
          err << notice << "\n";
      told = true;
      if (!error.empty()) {
        err << "hexfray: " << error << "\n";
        return 2;
      }
      // Flushed per run, so finished results are already out if a later one fails.
      out << Bot::ToJson(r).dump() << "\n" << std::flush;
    }
  }
  return 0;
}
