#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "puzzle3d/Geometry.h"
#include "puzzle3d/Grid.h"
#include "puzzle3d/Line.h"
#include "puzzle3d/Tile.h"

// A board under a camera that looks straight down on it, with a tile template that carries
// only what a tile looks up (its collider, body, symbol and marker). Tests play through the
// pointer at the tiles' projected centres.
class TubeFixture : public ::testing::Test {
 protected:
  void Build(bool isTube, bool isAuto, int total = 10);

  Puzzle3d::Tile* At(int line, int slot) const { return grid->TileAt(line, slot); }
  engine::Vec2 ScreenOf(int line, int slot) const;
  // Types 2, 3 and 4 with no two neighbours alike; tests make their groups of 0 and 1.
  void FillWithoutGroups();
  std::vector<int> Types(int line) const;

  void Press(engine::Vec2 p);
  void MoveTo(engine::Vec2 p);
  void Release(engine::Vec2 p);
  void Tap(engine::Vec2 p) {
    Press(p);
    Release(p);
  }
  void Frames(int n) { engine.RunFrames(n); }
  float TurnedDegrees() const;

  engine::Engine engine;
  Puzzle3d::Grid* grid = nullptr;
  engine::Camera* camera = nullptr;
};
