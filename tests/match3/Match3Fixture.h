#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Engine.h"
#include "match3/GameSystem.h"
#include "match3/MatchItem.h"

// A swap board on a canvas in `engine`, centred at `centre` on the screen, after its first
// frame, with a hero of 250 health and an enemy of 100; the item template holds only what an
// item looks up.
GameSystem& BuildBoard(engine::Engine& engine, engine::Vec2 centre, std::uint64_t seed = 1,
                       int pictures = Data::colourCount);

// A swap board on a canvas, with the item template holding only what an item looks up, so
// tests can go through the pointer. The container stands at kBoardCentre on the screen.
class Match3Fixture : public ::testing::Test {
 protected:
  static constexpr engine::Vec2 kBoardCentre{540, 700};

  void SetUp() override { Build(); }
  void Build() {
    gs = &BuildBoard(engine, kBoardCentre);
    container = gs->grid.Get();
  }

  MatchItem* At(int x, int y) const { return gs->FindTile({x, y}); }
  PcControl& Hero() const { return *gs->pcControl; }
  NpcControl& Enemy() const { return *gs->npcControl; }
  // Rows from the top, one digit per cell (0 empty, 1 Red ... 6 Gold).
  void SetGrid(const std::vector<std::string>& rows);
  std::vector<std::string> Rows() const;
  engine::Vec2 ScreenOf(int x, int y) const;

  void Press(engine::Vec2 at);
  void Release(engine::Vec2 at);
  void Tap(int x, int y);
  // Press on the item, slide by `by` pixels and lift.
  void Swipe(int x, int y, engine::Vec2 by);
  void Seconds(double s) { engine.RunFor(s); }
  void Frames(int n) { engine.RunFrames(n); }

  engine::Engine engine;
  GameSystem* gs = nullptr;
  engine::GameObject* container = nullptr;
};
