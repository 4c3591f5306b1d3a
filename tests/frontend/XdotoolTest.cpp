/*
 * Drags a real pointer over the board and compares what the tiles logged with what they should
 * have. For each gesture the outer test starts its own executable under a virtual display,
 * filtered to that gesture and given an output path. The inner run opens the window, lets xdotool
 * act, and writes both the logged and the expected events to that file. The outer run splits them
 * by prefix and compares them in order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/EventSystem.h"
#include "frontend/Input.h"
#include "frontend/Window.h"
#include "tests/TestTemp.h"
#include "tests/frontend/TinyScene.h"
#include "tests/frontend/WindowChild.h"

// Real mouse input through the X server: xdotool moves the pointer over a board in a window.
namespace frontend {
namespace {

using frontend_test::FreeDisplayHint;
using frontend_test::LeakRules;
using frontend_test::OnPath;

using frontend_test::TinyScene;

// Screen pixel of a tile: the window fills the 1080 x 1920 screen of the test display.
std::string At(int c, int r) {
  // Flips y, since the screen counts down from the top: tile (3, 2) at 540, 528.8 becomes "540
  // 1391", fractions cut off.
  engine::Vec2 p = TinyScene::TileCentre(c, r);
  return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(1920 - p.y));
}

struct Gesture {
  const char* name;
  std::string xdotool;  // arguments of one xdotool run, started once the window shows
  // A plain function pointer, so the lambdas below can capture nothing; the engine comes in as an
  // argument for hit tests on the built scene.
  std::vector<std::string> (*expected)(engine::Engine&);
};

// Lists the tiles a straight swipe from a to b should enter, by hit testing points along it.
std::vector<std::string> Tiles(engine::Engine& e, engine::Vec2 a, engine::Vec2 b) {
  std::vector<std::string> out;
  for (engine::Vec2 p : engine::SwipeSteps(a, b, 1)) {
    auto hits = e.Events().RaycastAll(p);
    // Points in a gap between tiles, or with something else on top, add nothing.
    if (hits.empty() || hits.front()->name.rfind("Tile", 0) != 0) continue;
    // Compares with the last entry only: many points on one tile give one entry, but a tile
    // re-entered after another is listed again.
    if (out.empty() || out.back() != "enter:" + hits.front()->name)
      out.push_back("enter:" + hits.front()->name);
  }
  return out;
}

const std::vector<Gesture>& Gestures() {
  static const std::vector<Gesture> g = {
      {"PressDragRelease",
       "mousemove --sync " + At(2, 2) + " mousedown 1 sleep 0.1 mousemove --sync " + At(3, 2) +
           " sleep 0.1 mousemove --sync " + At(3, 3) + " sleep 0.1 mouseup 1",
       [](engine::Engine&) {
         // The release goes to the tile that was pressed, although the pointer is over Tile3_3 by
         // then.
         return std::vector<std::string>{"enter:Tile2_2", "down:Tile2_2", "enter:Tile3_2",
                                         "enter:Tile3_3", "up:Tile2_2"};
       }},
      {"FastDiagonalSwipe",
       "mousemove --sync " + At(0, 0) + " mousedown 1 sleep 0.1 mousemove " + At(6, 5) +
           " sleep 0.1 mouseup 1",
       [](engine::Engine& e) {
         std::vector<std::string> out = {"enter:Tile0_0", "down:Tile0_0"};
         auto path = Tiles(e, TinyScene::TileCentre(0, 0), TinyScene::TileCentre(6, 5));
         // The path starts with Tile0_0 again, already entered before the press, so its first
         // entry is skipped.
         out.insert(out.end(), path.begin() + 1, path.end());
         out.push_back("up:Tile0_0");
         return out;
       }},
  };
  return g;
}

// Inside the display: runs the window, starts xdotool once it shows, writes what the tiles saw.
int RunGesture(const Gesture& g, const std::string& out) {
  engine::Engine e;
  std::vector<std::string> log;
  TinyScene::Build(e, &log, true);
  WindowOptions o;
  int frame = 0;
  o.beforeFrame = [&](engine::Engine&) {
    ++frame;
    if (frame == 20) {
      log.clear();  // where the pointer happened to rest when the window opened
      // Runs in the background: the window must keep drawing frames to receive the events xdotool
      // sends.
      std::system(("xdotool " + g.xdotool + " &").c_str());
    }
    bool released = !log.empty() && log.back().rfind("up:", 0) == 0;
    // Ends on the frame after the release is logged; the limit of 600 frames ends a run whose
    // release never arrives.
    return !released && frame < 600;
  };
  o.wantsEveryFrame = [] { return true; };  // the gesture starts and ends by frame counts
  int code = RunWindow(e, o);
  std::ofstream f(out);
  for (auto& line : log)
    f << line << "\n";
  // Worked out after the run, on the same scene, so the outer test need not build one.
  std::vector<std::string> want = g.expected(e);
  for (auto& line : want)
    f << "expected " << line << "\n";
  return code;
}

// The test library finds this by argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const Gesture& g, std::ostream* os) {
  *os << g.name;
}

class Xdotool : public ::testing::TestWithParam<Gesture> {};

TEST_P(Xdotool, MouseGesturesReachTheTilesUnderThePointerInOrder) {
  const Gesture& g = GetParam();
  if (const char* inner = std::getenv("HEXFRAY_XDOTOOL_OUT")) {
    ASSERT_EQ(RunGesture(g, inner), 0);
    return;
  }
  if (!OnPath("xdotool") || !OnPath("xvfb-run") || !OnPath("xauth"))
    GTEST_SKIP() << "needs xdotool, xvfb-run and xauth";
  ScopedTempDir temp("hexfray-xdotool");
  std::string out = (temp / "gestures.txt").string();
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // The gesture's name ends the test's full name, so the child runs this one case.
  std::string filter = std::string("*Xdotool.*") + g.name + "*";
  std::string command = "xvfb-run -a -n " + FreeDisplayHint() +
                        " -s '-screen 0 1080x1920x24' env HEXFRAY_XDOTOOL_OUT=" + out +
                        " SDL_AUDIODRIVER=dummy " + LeakRules() + " " + self +
                        " '--gtest_filter=" + filter + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(out);
  std::vector<std::string> seen, expected;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("expected ", 0) == 0)
      expected.push_back(line.substr(9));
    else
      seen.push_back(line);
  }
  // Keeps two empty lists from passing as equal; the shorter gesture expects exactly five events.
  ASSERT_GE(expected.size(), 5u);
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Window, Xdotool, ::testing::ValuesIn(Gestures()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace frontend
