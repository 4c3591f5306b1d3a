#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

// The headless scenario harness: drives any scene from a script, one command per line.
//   scene NAME|INDEX      seed N          pref KEY int|float|text VALUE
//   wait SECONDS          frames N        key NAME
//   press T   move T   release [T]   tap T   drag T1 T2 ... Tn
//   call OBJECT.Operation [ARG]        set OBJECT.field VALUE
//   dump                  expect POINTER VALUE   quit (ends the run, a window too)
// A target T is "x,y" in logical screen pixels (origin bottom-left), an object path
// ("Canvas/PauseButton"), or an address a subsystem registers ("tile:3,2"). The OBJECT of call
// and set, and a target, may also be an object address a subsystem registers ("hero",
// "enemy:2") or a behaviour's class name, for the first object that carries one
// ("set PcControl.Health 40"). Subsystems add commands of their own ("board ...",
// "level N [tournament]", "levels FILE", "hide" as a hidden page).
// Time: `frames N` runs N shown frames, each as many game steps as the game speed asks during a
// battle. `wait SECONDS` runs the game on until its steps have covered that much time (the
// unscaled clock, to the nearest 1/60 s frame): headless SECONDS x 60 fixed steps, in a window
// as many of the window's frames as their steps take. Neither the time scale nor the game speed
// changes that time: a wait returns during the battle's pause too, where the scaled clock stands
// still, and at a game speed above 1 it passes in fewer shown frames.
// A command that looks at the scene (all but those that set up what comes or only run time; the
// table in app/HarnessCommands.cpp marks them) first starts the behaviours that await their
// Start, as the next frame would. A `set` therefore lands after its object's Start: an editor
// value that only Start reads (GameManager.totalCols, EnemyGenPos, a template) changes nothing
// built from it, and belongs in the scene instead. What a Start makes (the battle's enemies)
// starts at the next command or frame, and its own Start then overwrites a value set before:
// `frames 1` first.
class Harness {
 public:
  enum ExitCode { kOk = 0, kExpectFailed = 1, kScriptError = 2 };
  // Bounds that keep any one command within a few seconds of work.
  static constexpr int kMaxWaitSeconds = 600;
  static constexpr long kMaxFrames = 36000;

  Harness(engine::Engine& engine, std::ostream& out, std::ostream& err);

  // Runs every line; returns the process exit code.
  [[nodiscard]] int Run(std::istream& script, const std::string& sourceName);
  // The name messages give the script's lines (Run sets it too).
  void SetSource(std::string name) { source_ = std::move(name); }
  // Runs one line; false when the run must stop (exitCode() tells why).
  [[nodiscard]] bool RunLine(const std::string& line, int lineNumber);
  int ExitStatus() const { return exit_; }

  // In a window the window's loop steps the engine, with the real frame time: the frames a
  // command would step (wait, frames, the frame after a press) then hold the script back
  // instead, so the script and the window share one clock.
  void UseWindowClock() { windowClock_ = true; }
  // True while the script waits for the window's clock; each call is one window frame.
  bool Holding();

  // The state of the whole game as one JSON object (what `dump` prints).
  nlohmann::json Dump() const;

 private:
  using Words = std::vector<std::string>;
  // A command of the script: its handler, and whether it looks at the scene.
  struct Command {
    const char* name;
    bool (*run)(Harness&, const Words& words, const std::string& line);
    bool looksAtScene;
  };
  static const std::vector<Command>& Commands();

  bool Fail(const std::string& reason);
  bool Execute(const Words& words, const std::string& line);
  // The game's own time: one shown frame, and a wait for a span of the unscaled clock.
  void Frame();
  void WaitFor(engine::Ticks span);
  bool Waiting() const;

  // The commands (app/HarnessCommands.cpp).
  bool Scene(const Words& w);
  bool Seed(const Words& w);
  bool Pref(const Words& w, const std::string& line);
  bool WaitSeconds(const Words& w);
  bool Frames(const Words& w);
  bool Pointer(const Words& w);
  bool Drag(const Words& w);
  bool Key(const Words& w);
  bool Call(const Words& w, const std::string& line);
  bool Set(const Words& w, const std::string& line);
  bool DumpCommand(const Words& w);
  bool Expect(const Words& w, const std::string& line);
  bool Quit(const Words& w);

  // The target's point, kept on the screen; nothing (after a message) when it has none.
  std::optional<engine::Vec2> Resolve(const std::string& target);
  std::optional<engine::Vec2> ResolveAnywhere(const std::string& target);
  engine::Vec2 OnScreen(engine::Vec2 p) const;
  engine::GameObject* FindObject(const std::string& path, std::string& error) const;

  engine::Engine& engine_;
  std::ostream& out_;
  std::ostream& err_;
  std::string source_;
  int line_ = 0;
  int exit_ = kOk;
  engine::Vec2 pointer_{};
  bool windowClock_ = false;
  long heldFrames_ = 0;
  engine::Ticks waitUntil_ = 0;  // on the unscaled clock
};
