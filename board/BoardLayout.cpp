#include "board/BoardLayout.h"

#include <algorithm>
#include <string>

#include "board/BoardRules.h"
#include "board/GameManager.h"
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
  engine::GameObject& area = e.CreateObject("PuzzleArea", &canvas);
  Rect board = FrameBounds(gm.totalCols, gm.totalRows);
  auto& hit = area.AddComponent<engine::HitArea>();
  hit.size = board.Size();
  hit.pivot = {-board.left / hit.size.x, -board.bottom / hit.size.y};
  area.AddComponent<PuzzleArea>().gameManager = &gm;
  engine::GameObject& grid = e.CreateObject("grid", &area);
  grid.localPosition = GridAt;
  gm.grid = &grid;
  gm.cellSize = CellSize;
  // Made before the columns, so drawn under them: tiles sit in their sockets.
  engine::GameObject& sockets = e.CreateObject("Sockets", &grid);
  for (int c = 0; c < gm.totalCols; ++c)
    for (int row = 0; row < gm.totalRows; ++row) {
      engine::GameObject& socket = e.CreateObject("Socket", &sockets);
      socket.localPosition = CellOffset(c, row, gm.totalCols, gm.totalRows);
      auto& image = socket.AddComponent<engine::Image>();
      image.sprite = "tile.hex";
      image.size = SocketSize;
      image.raycastTarget = false;
    }
  for (int c = 0; c < gm.totalCols; ++c) {
    engine::GameObject& anchor = e.CreateObject("LinePos" + std::to_string(c + 1), &grid);
    anchor.localPosition = {BoardRules::ColumnOffset(c, gm.totalCols, gm.totalRows, CellSize).x, 0,
                            0};
    gm.LinePos.emplace_back(&anchor);
  }
  return area;
}

}  // namespace BoardLayout
