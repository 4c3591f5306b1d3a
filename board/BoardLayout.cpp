/*
 * Works out where the battle board's cells lie and builds the objects that stand there. One cell
 * offset, a column part plus a row part, feeds both the bounds and the placed sockets, so the
 * input surface and the drawn sockets agree. BuildPuzzleArea reads the board's size from the
 * controller, creates the surface, grid, sockets and anchors, and hands the board over last, once
 * the anchor list is full.
 */
#include "board/BoardLayout.h"

#include <algorithm>
#include <string>

#include "board/BoardLink.h"
#include "board/BoardRules.h"
#include "board/PuzzleArea.h"
#include "engine/Ui.h"

namespace BoardLayout {
namespace {

engine::Vec3 CellOffset(int c, int row, int totalCols, int totalRows) {
  return BoardRules::ColumnOffset(c, totalCols, totalRows, CellSize) +
         BoardRules::RowOffset(row, CellSize);
}

}  // namespace

Rect SocketBounds(int totalCols, int totalRows) {
  // Starts inside out so that the first socket sets every edge; with no columns or no rows it is
  // returned like that.
  Rect r{1e9f, 1e9f, -1e9f, -1e9f};
  for (int c = 0; c < totalCols; ++c)
    for (int row = 0; row < totalRows; ++row) {
      engine::Vec3 at = GridAt + CellOffset(c, row, totalCols, totalRows);
      r.left = std::min(r.left, at.x - SocketSize.x / 2);
      r.right = std::max(r.right, at.x + SocketSize.x / 2);
      r.bottom = std::min(r.bottom, at.y - SocketSize.y / 2);
      r.top = std::max(r.top, at.y + SocketSize.y / 2);
    }
  return r;
}

Rect FrameBounds(int totalCols, int totalRows) {
  Rect r = SocketBounds(totalCols, totalRows);
  return {r.left - FrameMargin, r.bottom - FrameMargin, r.right + FrameMargin, r.top + FrameMargin};
}

engine::GameObject& BuildPuzzleArea(engine::Engine& e, engine::GameObject& canvas,
                                    GameManager& gm) {
  const BoardLink::Size size = BoardLink::BoardSize(gm);
  engine::GameObject& area = e.CreateObject("PuzzleArea", &canvas);
  Rect board = FrameBounds(size.columns, size.rows);
  auto& hit = area.AddComponent<engine::HitArea>();
  hit.size = board.Size();
  // The area keeps its own origin, so the pivot shifts the surface onto the board: with 7 columns
  // the left edge is 17 and the width 1046, which gives -17 / 1046, about -0.016.
  hit.pivot = {-board.left / hit.size.x, -board.bottom / hit.size.y};
  PuzzleArea& input = area.AddComponent<PuzzleArea>();
  engine::GameObject& grid = e.CreateObject("grid", &area);
  grid.localPosition = GridAt;
  // Made before the columns, so drawn under them: tiles sit in their sockets.
  engine::GameObject& sockets = e.CreateObject("Sockets", &grid);
  for (int c = 0; c < size.columns; ++c)
    for (int row = 0; row < size.rows; ++row) {
      engine::GameObject& socket = e.CreateObject("Socket", &sockets);
      // GridAt is left out here, unlike in SocketBounds, because the parent grid already carries
      // it.
      socket.localPosition = CellOffset(c, row, size.columns, size.rows);
      auto& image = socket.AddComponent<engine::Image>();
      image.sprite = "tile.hex";
      image.size = SocketSize;
      image.raycastTarget = false;
    }
  std::vector<engine::GameObject*> anchors;
  for (int c = 0; c < size.columns; ++c) {
    engine::GameObject& anchor = e.CreateObject("LinePos" + std::to_string(c + 1), &grid);
    anchor.localPosition = {BoardRules::ColumnOffset(c, size.columns, size.rows, CellSize).x, 0, 0};
    anchors.push_back(&anchor);
  }
  BoardLink::TakeBoard(gm, input, grid, anchors, CellSize);
  return area;
}

}  // namespace BoardLayout
