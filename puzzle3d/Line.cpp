/*
 * Refills a line after a clear by reordering its existing tiles, so none is created or destroyed;
 * empty references drop out of the list on the way.
 */
#include "puzzle3d/Line.h"

#include "engine/Engine.h"
#include "puzzle3d/Geometry.h"
#include "puzzle3d/Tile.h"

namespace Puzzle3d {

namespace {
constexpr int kTypes = 5;  // tiles take types 0 to 4
}

void Line::SortCells() {
  std::vector<engine::Ref<Tile>> sorted;
  for (auto& tile : items)
    if (tile && !tile->isMove) {
      tile->idx = static_cast<int>(sorted.size());
      sorted.push_back(tile);
    }
  // Cleared tiles re-enter beyond the far end, the lowest old slot first.
  int seq = kSlots;
  for (auto& tile : items)
    if (tile && tile->isMove) {
      tile->idx = static_cast<int>(sorted.size());
      sorted.push_back(tile);
      // With slots 2 and 4 cleared, the five survivors take slots 0 to 4, and the cleared two take
      // 5 and 6 but start from positions 7 and 8.
      tile->MoveTo(seq++);
      tile->SetTileType(Rng().Range(0, kTypes));
    }
  items = sorted;
  for (size_t k = 0; k < items.size(); ++k)
    items[k]->TweenMoveTo(static_cast<int>(k));
}

void Line::Reflect(engine::Reflection& r) {
  r.Field("idx", idx);
  r.Value("items", [this] {
    nlohmann::json types = nlohmann::json::array();
    for (auto& tile : items)
      types.push_back(tile ? nlohmann::json(tile->GetTileType()) : nlohmann::json());
    return types;
  });
  r.Operation("SortCells", [this] { SortCells(); });
}

}  // namespace Puzzle3d
