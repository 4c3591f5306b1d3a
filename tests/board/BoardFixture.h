#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Polyline.h"
#include "board/Tile.h"
#include "engine/Engine.h"

// Reaches the controller's private steps that only its own concerns call.
class BoardTestAccess {
 public:
  static void DoAutoClear(GameManager& gm, Tile* start) { gm.DoAutoClear(start); }
  static void InitNears(GameManager& gm) { gm.InitNears(); }
  static void SortAllColumns(GameManager& gm) { gm.SortAllColumns(); }
};

// A battle controller on a bare board: the tile template carries only what a tile looks up.
// World mode keeps the design's default sizes; pixel mode puts the board on a canvas with an
// input surface, for tests that go through the pointer.
class BoardFixture : public ::testing::Test {
 protected:
  enum class Mode { World, Pixels };

  void SetUp() override { Build(Mode::World); }

  void Build(Mode mode);
  Tile* At(int column, int row) const;
  engine::Vec3 WorldOf(int column, int row) const {
    return At(column, row)->gameObject().Position();
  }
  // Codes 2, 3, 4 with no two neighbours alike: the board holds no chain at all. Tests draw
  // their chains in codes 0 and 1, or in special codes.
  void FillWithoutChains();
  void SetCode(int column, int row, int code) { At(column, row)->SetTileType(code); }
  // Offers the tiles to the chain one after another, as a drag over them would.
  void Offer(const std::vector<BoardRules::Cell>& cells);
  void Release() { gm->OnEndDrag({}); }
  void Frames(int n) { engine.RunFrames(n); }
  void Seconds(double s) { engine.RunFor(s); }
  int GlowsAt(engine::Vec3 position) const;

  // Pointer samples of a finger pressed at the first point and dragged through the rest.
  void PressAndDrag(const std::vector<engine::Vec2>& points);
  void ReleaseAt(engine::Vec2 point);
  engine::Vec2 ScreenOf(int column, int row) const;

  engine::Engine engine;
  GameManager* gm = nullptr;
  engine::GameObject* puzzleArea = nullptr;
};
