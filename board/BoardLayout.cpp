#include "board/BoardLayout.h"

#include <string>

#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/PuzzleArea.h"
#include "engine/Ui.h"

namespace BoardLayout {

engine::GameObject& BuildPuzzleArea(engine::Engine& e, engine::GameObject& canvas,
                                    GameManager& gm) {
  engine::GameObject& area = e.CreateObject("PuzzleArea", &canvas);
  auto& hit = area.AddComponent<engine::HitArea>();
  hit.size = {Right - Left, Top - Bottom};
  hit.pivot = {-Left / hit.size.x, -Bottom / hit.size.y};
  area.AddComponent<PuzzleArea>().gameManager = &gm;
  engine::GameObject& grid = e.CreateObject("grid", &area);
  grid.localPosition = GridAt;
  gm.grid = &grid;
  gm.cellSize = CellSize;
  for (int c = 0; c < gm.totalCols; ++c) {
    engine::GameObject& anchor = e.CreateObject("LinePos" + std::to_string(c + 1), &grid);
    anchor.localPosition = {BoardRules::ColumnOffset(c, gm.totalCols, gm.totalRows, CellSize).x, 0,
                            0};
    gm.LinePos.emplace_back(&anchor);
  }
  return area;
}

}  // namespace BoardLayout
