#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/Engine.h"
#include "engine/SqliteStore.h"

// Everything a run of the game sets up before its first frame: scenes, harness hooks, the save
// store, the network override and the random seed.
struct AppSetup {
  // One sentence each for the player: a save moved aside, a settings file with faults.
  std::vector<std::string> notices;
  bool saveRefused = false;  // --save names something that is no save: the run must not start
  // Faults that stop the run before anything is played or saved (a refused level set).
  std::vector<std::string> fatal;
};
struct GameData;
// What a run's set-up takes beside its options.
struct EngineSetUp {
  std::optional<std::uint64_t> seed;  // nothing: a random one
  // The bot's games: the levels read once for all of them, and a save that lives in memory
  // only, so that the bot never touches the player's progress.
  const GameData* levels = nullptr;  // null: read from --levels or the shipped set
  bool saveInMemory = false;
};
AppSetup SetUpEngine(engine::Engine& engine, const Options& options, const EngineSetUp& how = {});

// Where a run keeps its save: the file --save names, or the game's own (in a browser, the page's).
struct SaveLocation {
  std::filesystem::path file;
  engine::SavePlace place;
};
SaveLocation SaveLocationOf(const Options& options);
// The installed game's settings panels write a save for another device to the first, and read
// one from the second, both in the folder of the save.
inline constexpr const char* kExportFileName = "hexfray-export.db";
inline constexpr const char* kImportFileName = "hexfray-import.db";

// The level a run opens when neither a level nor a scene is asked for.
inline constexpr int kDefaultLevel = 1;
// That level's battle scene, for scenes that lead back to the game's start.
std::string DefaultScene();

// The folder of the game's own data (HEXFRAY_ASSETS overrides the built-in one).
std::filesystem::path AssetDir();
// The read-only data folder ("LevelData.json", "TypeData.json"), which the build writes; beside
// the assets when HEXFRAY_ASSETS names them.
std::filesystem::path DataDir();

// The one command that regenerates docs/balance.md; the page prints it at its top.
inline constexpr const char* kBalanceCommand = "bash tools/balance.sh";

// Exit codes beyond the harness's own (0 passed, 1 an expect failed, 2 bad input of any kind).
inline constexpr int kSaveFailed = 3;  // the last changes could not be saved at exit
inline constexpr int kInternalError = 70;

// The process: decides its plan once from the arguments and the display (app/RunPlan.h), then
// runs that plan.
int RunApp(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

#ifdef __EMSCRIPTEN__
// The page: sets the game up with its save in the page's storage, opens the canvas and returns;
// the browser runs the frames from then on.
int RunBrowserApp();
#endif
