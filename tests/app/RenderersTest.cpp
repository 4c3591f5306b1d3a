/*
 * Runs the test program a second time as a child process on a display, where two renderers draw
 * the same list of visits and are compared after each frame. The parent builds the command and
 * turns the child's exit status into a pass, a skip or a failure. One engine serves all the visits
 * in turn, so each one loads a scene before anything else is tapped or drawn.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Harness.h"
#include "engine/Services.h"
#include "tests/app/GameTest.h"
#include "tests/frontend/RendererPair.h"
#include "tests/frontend/WindowChild.h"

namespace {

using frontend_test::RendererPair;

// Must differ from 0 and from the 1 that GoogleTest returns on failure, or the parent could not
// tell a skip from a result.
constexpr int kNoGl = 77;

// Every scene as the player comes to it, and the menu's pages that cover its map.
struct Visit {
  std::string name;
  std::vector<std::string> lines;  // run headless before the frames are drawn
};

std::vector<Visit> Visits(const engine::Engine& e) {
  std::vector<Visit> visits;
  for (const auto& [index, name] : e.Scenes())
    visits.push_back({name, {"scene " + name, "frames 2"}});
  std::vector<std::string> home = {"pref PlayCount int 2", "pref LastLevel int 23", "scene Start",
                                   "wait 2.1", "tap HouseAdvert/Panel"};
  // Each visit gets its own copy of the home lines, so it starts from the Start scene wherever the
  // last one ended.
  auto then = [&](std::string name, std::vector<std::string> more) {
    std::vector<std::string> lines = home;
    lines.insert(lines.end(), more.begin(), more.end());
    visits.push_back({std::move(name), lines});
  };
  then("home page", {});
  then("the map", {"tap Canvas/HomePage/Play", "wait 4", "tap Canvas/Map/Content/Level24"});
  then("upgrades", {"tap Canvas/HomePage/Upgrade", "frames 30"});
  then("swords", {"tap Canvas/HomePage/Swords", "frames 30"});
  then("level 24", {"tap Canvas/HomePage/Play", "wait 4", "tap Canvas/Map/Content/Level24",
                    "tap Canvas/LevelInfo/Play", "wait 3"});
  return visits;
}

class RenderersTest : public GameTest {
 protected:
  void InDisplay() {
    RendererPair pair;
    std::string why;
    if (!pair.Open(540, 960, why)) {
      std::cerr << why << "\n";
      // Leaves the whole process: a skip here would exit with 0, which the parent counts as a
      // pass.
      std::exit(kNoGl);
    }
    engine.Platform().Network().SetOverride(true);
    std::ostringstream out, err;
    Harness harness(engine, out, err);
    for (const Visit& visit : Visits(engine)) {
      SCOPED_TRACE(visit.name);
      int line = 0;
      for (const std::string& l : visit.lines)
        ASSERT_TRUE(harness.RunLine(l, ++line)) << l << ": " << err.str();
      for (int frame = 0; frame < 30; ++frame) {
        engine.Step(engine::kFixedStep);
        pair.Draw(engine);
        std::string differs = pair.Differs(frame == 0);
        ASSERT_EQ(differs, "") << "frame " << frame;
      }
    }
  }
};

// Every scene and page drawn by a window's GL renderer looks as the software renderer draws it,
// through the frame cache, the copies made at drawn sizes, the mirrored and tinted ones.
TEST_F(RenderersTest, AGlRendererDrawsEverySceneAsTheSoftwareRendererDoes) {
  // Without this branch the child would launch another child, and so on without end.
  if (std::getenv("HEXFRAY_RENDERERS_CHILD")) {
    InDisplay();
    return;
  }
  // Resolved before the command runs, since inside it the same link would name the shell or env.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string child = "env HEXFRAY_RENDERERS_CHILD=1 SDL_AUDIODRIVER=dummy " +
                      frontend_test::LeakRules() + " " + self +
                      " --gtest_filter=RenderersTest.* 2>&1";
  std::string command = frontend_test::OnADisplay(child);
  if (command.empty()) GTEST_SKIP() << "no display and no xvfb-run";
  int status = std::system(command.c_str());
  // std::system gives a wait status, not the exit code: on Linux 77 arrives as 77 * 256 = 19712,
  // so the macros unpack it.
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoGl) GTEST_SKIP() << "no GL renderer";
  EXPECT_EQ(status, 0) << command;
}

}  // namespace
