/*
 * Plays the swap board through the engine's pointer events, so a move takes the path a finger's
 * swipe takes. Each round of the loop waits for the board to rest, asks the rules for a swap that
 * clears something, swipes it and prints what the board's own counters gained. All waiting is done
 * by stepping the engine, so it is bounded in frames and not in wall time.
 */
#include "app/Match3Autoplay.h"

#include <ostream>

#include "app/StopSignal.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/EventSystem.h"
#include "match3/GameSystem.h"
#include "match3/MatchItem.h"

namespace {

constexpr float kSwipeLength = 60;  // pixels, well past the tap threshold
// 1800 steps: a board that stays busy ends the wait instead of hanging the run.
constexpr int kReadyWaitFrames = 60 * 30;

engine::Vec2 ScreenOf(const MatchItem& item) {
  engine::Vec3 p = item.gameObject().Position();  // on the canvas, world units are pixels
  return {p.x, p.y};
}

// Presses the item and lifts the finger past it towards its neighbour.
void SwipeTowards(engine::Engine& engine, const MatchItem& from, TilePoint to) {
  engine::Vec2 start = ScreenOf(from);
  // Screen y points up, rows count down.
  engine::Vec2 way{static_cast<float>(to.x - from.point.x),
                   static_cast<float>(from.point.y - to.y)};
  // For neighbours `way` has length 1: from column 2, row 3 to column 2, row 4 it is (0, -1), so
  // the finger lifts 60 pixels below the start.
  engine::Vec2 end = start + way * kSwipeLength;
  auto& events = engine.Events();
  events.PointerMove(start);
  events.PointerDown(start);
  // The press gets a frame of its own before the drag starts.
  engine.Step(engine::kFixedStep);
  events.PointerSwipe(start, end);
  events.PointerUp(end);
  engine.Step(engine::kFixedStep);
}

// Tests before it steps, so a board already at rest costs no frame.
bool WaitUntilReady(engine::Engine& engine, const GameSystem& gs) {
  for (int i = 0; i < kReadyWaitFrames && gs.isDoing; ++i)
    engine.Step(engine::kFixedStep);
  return !gs.isDoing;
}

}  // namespace

int RunMatch3Autoplay(engine::Engine& engine, std::ostream& out, int maxMoves) {
  engine.Step(engine::kFixedStep);
  GameSystem* gs = engine.FindObjectOfType<GameSystem>();
  if (!gs || gs->tiles.empty()) {
    out << "There is no swap board in \"" << engine.ActiveSceneName() << "\"";
    if (gs && !gs->configurationError.empty()) out << ": " << gs->configurationError;
    out << "; the autoplay ends.\n";
    return 1;
  }
  out << "Hexfray autoplay: the swap board in \"" << engine.ActiveSceneName()
      << "\" plays itself.\n";
  int moves = 0;
  while (moves < maxMoves && !gs->FightOver() && !StopSignal::Received()) {
    if (!WaitUntilReady(engine, *gs)) {
      out << "The board never came to rest; the autoplay ends.\n";
      return 1;
    }
    auto swap = Match3Rules::FirstProductiveSwap(Match3Rules::TypesOf(gs->cells));
    // Leaves the loop without an error, so the summary is still printed and the result is 0.
    if (!swap) {
      out << "No swap can make a match any more; the autoplay ends.\n";
      break;
    }
    MatchItem* item = gs->FindTile(swap->first);
    // The counters run on over the whole game; a move's share is the difference, so clearSteps
    // going from 7 to 9 prints 2.
    int steps = gs->clearSteps, cleared = gs->itemsCleared;
    SwipeTowards(engine, *item, swap->second);
    ++moves;
    // The result is not needed here: if another round follows, its own wait ends the run when the
    // board is still busy.
    WaitUntilReady(engine, *gs);
    out << "Move " << moves << ": " << swap->first.ToString() << " with " << swap->second.ToString()
        << ", " << gs->clearSteps - steps << " clearing step(s), " << gs->itemsCleared - cleared
        << " items";
    if (gs->npcControl) out << "; the enemy's health is " << gs->npcControl->Health;
    out << ".\n";
  }
  if (gs->npcControl && gs->npcControl->Health <= 0) out << "The enemy is dead.\n";
  if (gs->pcControl && gs->pcControl->Health <= 0) out << "The hero is dead.\n";
  out << "The autoplay made " << moves << " moves in " << engine.GameClock().Time()
      << " s of game time: " << gs->clearSteps << " clearing steps, " << gs->itemsCleared
      << " items cleared.\n";
  return 0;
}
