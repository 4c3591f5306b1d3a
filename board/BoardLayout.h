#pragma once

#include "engine/Engine.h"
#include "engine/Math.h"

class GameManager;

// Where the battle board sits on the portrait screen, in logical pixels. The battle scenes and
// the board's pointer tests build the same layout from here.
namespace BoardLayout {

inline constexpr engine::Vec3 CellSize{140, 134.4f, 1};  // the design's 1 x 0.96 cell at 140 px
// Columns run from -3.5 to +2.5 cells: the grid at 610 centres them at 540.
inline constexpr engine::Vec3 GridAt{610, 690, 0};
inline constexpr float Left = 20, Right = 1060, Bottom = 250, Top = 1130;  // the input surface
inline constexpr engine::Vec2 TileTouchSize{130, 130};  // an ellipse inside the cell: gaps between

// The input surface over the board, with the grid and one anchor per column under it; the
// tiles become its descendants, so drags pressed on a tile reach it. Gives the controller its
// grid, anchors and cell size.
engine::GameObject& BuildPuzzleArea(engine::Engine& e, engine::GameObject& canvas, GameManager& gm);

}  // namespace BoardLayout
