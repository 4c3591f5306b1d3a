/*
 * Checks that a real window draws the scene and saves a picture of it. The test plays two parts:
 * the outer run finds or starts a display and launches its own executable there, with the
 * picture's path in an environment variable; the inner run sees that variable, opens the windows
 * and returns. The outer run then needs a zero exit code before it loads the picture and counts
 * its colours.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "frontend/Pixels.h"
#include "frontend/Window.h"
#include "tests/TestTemp.h"
#include "tests/frontend/TinyScene.h"
#include "tests/frontend/WindowChild.h"

namespace frontend {
namespace {

using frontend_test::FreeDisplayHint;
using frontend_test::LeakRules;
using frontend_test::OnPath;

// Run inside the display by the test below: opens the window and writes its picture; a run
// that ends before its picture's moment writes none and says it failed.
int ShootInWindow(const std::string& path, bool endEarly) {
  engine::Engine e;
  frontend_test::TinyScene::Build(e);
  WindowOptions o;
  o.screenshotPath = path;
  o.screenshotAt = 0.5;
  // The third call returns false and ends the run, which is meant to fall before the picture's 0.5
  // seconds.
  if (endEarly) o.beforeFrame = [frames = 0](engine::Engine&) mutable { return ++frames < 3; };
  return RunWindow(e, o);
}

TEST(WindowSmoke, AWindowShowsTheSceneAndWritesItsPicture) {
  if (const char* inner = std::getenv("HEXFRAY_SMOKE_SHOT")) {
    // The early run goes first, while no picture exists; after it, a file could only have come
    // from that run.
    ASSERT_EQ(ShootInWindow(inner, true), kFrontendError);
    ASSERT_FALSE(std::filesystem::exists(inner));
    ASSERT_EQ(ShootInWindow(inner, false), 0);
    return;
  }
  ScopedTempDir temp("hexfray-window-smoke");
  std::string path = (temp / "window.png").string();
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string child = "env HEXFRAY_SMOKE_SHOT=" + path + " SDL_AUDIODRIVER=dummy " + LeakRules() +
                      " " + self + " --gtest_filter=WindowSmoke.* >/dev/null 2>&1";
  std::string command;
  const char* display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as none.
  if (display && *display)
    command = child;
  else if (OnPath("xvfb-run") && OnPath("xauth"))
    command = "xvfb-run -a -n " + FreeDisplayHint() + " -s '-screen 0 1080x1920x24' " + child;
  else
    GTEST_SKIP() << "no display and no xvfb-run";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  Surface shot = LoadSurface(path);
  ASSERT_TRUE(shot) << path;
  std::set<Uint32> colours;
  for (int y = 0; y < shot->h; y += 5) {
    // The pitch is in bytes, so the row's offset is added before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch);
    for (int x = 0; x < shot->w; x += 5)
      colours.insert(row[x] & 0xFFFFFF);
  }
  EXPECT_GT(colours.size(), 100u) << "the window's picture is blank or nearly one colour";
}

}  // namespace
}  // namespace frontend
