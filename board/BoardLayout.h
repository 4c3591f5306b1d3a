#pragma once

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Ui.h"

class GameManager;

// Where the battle board sits on the portrait screen, in logical pixels. The battle scenes and
// the board's pointer tests build the same layout from here.
namespace BoardLayout {

inline constexpr engine::Vec3 CellSize{140, 134.4f, 1};  // the design's 1 x 0.96 cell at 140 px
// Columns run from -3.5 to +2.5 cells: the grid at 610 centres them at 540.
inline constexpr engine::Vec3 GridAt{610, 690, 0};
// A finger's size on a phone, an ellipse inside the cell: small gaps to every neighbour remain.
inline constexpr engine::Vec2 TileTouchSize{engine::kFingerSide, engine::kFingerSide};
// The hex socket drawn under every cell; it stays put while tiles fall and pulse.
inline constexpr engine::Vec2 SocketSize{150, 130};
// Room between the outermost sockets and the frame's border, wider than the border itself.
inline constexpr float FrameMargin = 28;

struct Rect {
  float left, bottom, right, top;
  engine::Vec2 Size() const { return {right - left, top - bottom}; }
  engine::Vec3 Centre() const { return {(left + right) / 2, (bottom + top) / 2, 0}; }
};

// The outline of every socket of the board, and the frame around them (also the input
// surface), in screen pixels.
Rect SocketBounds(int totalCols, int totalRows);
Rect FrameBounds(int totalCols, int totalRows);

// The input surface over the board, with the grid, the sockets and one anchor per column under
// it; the tiles become its descendants, so drags pressed on a tile reach it. Gives the
// controller its grid, anchors and cell size.
engine::GameObject& BuildPuzzleArea(engine::Engine& e, engine::GameObject& canvas, GameManager& gm);

}  // namespace BoardLayout
