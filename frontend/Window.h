#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "engine/Engine.h"

namespace frontend {

struct WindowOptions {
  // With a path, the window's picture is written as PNG once the game's steps have covered this
  // many seconds (paused or not, like a script's wait), then the run ends.
  std::optional<std::string> screenshotPath;
  double screenshotAt = 1.0;
  // Called before every frame (the harness feeds script lines here); false ends the run.
  std::function<bool(engine::Engine&)> beforeFrame;
  // True while the caller needs every frame run (a script with lines left); otherwise a frame
  // that would change nothing is not run, and the loop waits for input or the next due moment.
  std::function<bool()> wantsEveryFrame;
  // Runs one shown frame of the given step time and returns the game steps it ran (none: one
  // engine step). The idle wait shortens to match, so what is due is still met on time.
  std::function<int(engine::Engine&, double)> stepFrame;
  std::string artRoot;       // overrides the manifest's search for the art package
  std::string manifestPath;  // empty: the game's assets/art.json
  bool fullscreen = false;
  double targetFps = 0;  // 0: the game's target frame rate (engine.Platform().App())
  // Prints "first frame presented at X ms" to standard error (also with HEXFRAY_FRAME_STATS=1).
  bool reportFirstFrame = false;
};

// The exit code of a run whose picture could not be written, whose window would not open or
// whose art manifest is broken: the code of bad input, never that of a failed expectation.
inline constexpr int kFrontendError = 2;

// A display to open a window on: DISPLAY or WAYLAND_DISPLAY is set and the video system starts.
bool HasDisplay();

// The real-time loop: input to engine events, engine.Step, drawing, presenting. Ends when the
// window is closed, the engine asks to quit, beforeFrame says stop, or the screenshot is
// written. Returns the process exit code.
int RunWindow(engine::Engine& engine, const WindowOptions& options);

// Without a window: steps the engine in 1/60 s frames up to the screenshot's moment, then draws
// the scene into an offscreen 1080 x 1920 picture and writes it. Returns the exit code; what
// went wrong goes to `err`.
int RunHeadlessScreenshot(engine::Engine& engine, const WindowOptions& options, std::ostream& err);

// Draws the engine's current scene offscreen at the given size and writes a PNG; false with a
// one-sentence reason in `error`.
[[nodiscard]] bool RenderScenePng(engine::Engine& engine, const std::string& path, int width,
                                  int height, const WindowOptions& options, std::string& error);

}  // namespace frontend
