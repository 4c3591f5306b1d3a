#include "app/Harness.h"

#include <istream>
#include <ostream>

#include "app/Dump.h"
#include "app/ScriptText.h"
#include "app/StopSignal.h"
#include "level/FrameSteps.h"

namespace {

// A wait ends at the frame nearest its end: half a frame or more is one frame more.
const engine::Ticks kHalfFrame = engine::SecondsToTicks(engine::kFixedStep / 2);

}  // namespace

Harness::Harness(engine::Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {}

int Harness::Run(std::istream& script, const std::string& sourceName) {
  source_ = sourceName;
  std::string line;
  int number = 0;
  while (!StopSignal::Received() && std::getline(script, line)) {
    if (!RunLine(line, ++number)) break;
  }
  return exit_;
}

bool Harness::RunLine(const std::string& rawLine, int lineNumber) {
  line_ = lineNumber;
  const std::string line = ScriptText::CommandOf(rawLine, lineNumber);
  const Words words = ScriptText::SplitWords(line);
  if (words.empty()) return true;
  return Execute(words, line);
}

bool Harness::Fail(const std::string& reason) {
  err_ << source_ << ":" << line_ << ": " << ScriptText::Shown(reason, std::string::npos) << "\n";
  if (exit_ == kOk) exit_ = kScriptError;
  return false;
}

bool Harness::Execute(const Words& w, const std::string& line) {
  const std::string& name = w[0];
  for (const Command& command : Commands()) {
    if (name != command.name) continue;
    // A command that looks at the scene finds it as its first frame will: started, its board
    // built. Seeds and prefs given right after `scene` still come first, and frames start it
    // themselves.
    if (command.looksAtScene) engine_.StartNow();
    return command.run(*this, w, line);
  }
  engine_.StartNow();  // a subsystem's command looks at the scene too
  if (auto* hook = engine_.Hooks().FindCommand(name)) {
    std::string error;
    Words args(w.begin() + 1, w.end());
    if (!(*hook)(engine_, args, error)) return Fail(name + ": " + error);
    return true;
  }
  return Fail("unknown command \"" + ScriptText::Shown(name) + "\"");
}

// One shown frame: at a game speed above 1 it runs several game steps.
void Harness::Frame() {
  if (windowClock_)
    ++heldFrames_;
  else
    GameSpeed::StepFrame(engine_, engine::kFixedStep);
}

void Harness::WaitFor(engine::Ticks span) {
  waitUntil_ = engine_.GameClock().UnscaledNow() + span;
  if (windowClock_) return;  // the window's frames run it
  while (Waiting() && !StopSignal::Received())
    Frame();
}

bool Harness::Waiting() const {
  return engine_.GameClock().UnscaledNow() + kHalfFrame <= waitUntil_;
}

bool Harness::Holding() {
  if (heldFrames_ > 0) {
    --heldFrames_;
    return true;
  }
  return Waiting();
}

nlohmann::json Harness::Dump() const {
  return DumpState(engine_);
}
