#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/Engine.h"

// Everything a run of the game sets up before its first frame: scenes, harness hooks, the save
// store, the network override and the random seed.
struct AppSetup {
  // One sentence each for the player: a save moved aside, a settings file with faults.
  std::vector<std::string> notices;
};
AppSetup SetUpEngine(engine::Engine& engine, const Options& options);

// The scene a run starts in when none is asked for.
std::string DefaultScene();

// The process: window when there is a display, the harness with --script, the demo otherwise.
int RunApp(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);
