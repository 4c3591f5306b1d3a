// GameManager: starting, growing, cutting and drawing a chain.
#include "board/GameManager.h"
#include "board/Polyline.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "engine/EventSystem.h"

// Exactly the dimming colour: a tile faded in any other way still takes part.
bool GameManager::IsDimmed(const Tile& tile) const {
  // The limit is on the squared distance, so it allows about 0.00001 of difference: rounding
  // passes, while one channel off by 0.001 gives 0.000001 and does not count as dimmed.
  return engine::Color::SqrDistance(tile.TileColor(), DisableColor) < 1e-10f;
}

// IsTileKey is raised by ChoiceCell on reaching a key or tap bomb, which makes the drag handlers
// ignore further events until the flag is lowered.
bool GameManager::InputOpen() const {
  return Tstate == PTurn && !IsMoving && !GameFinished && !IsTileKey && !TilesAreMoving;
}

// The first tile under the point that may join a chain: not dimmed, and not a key unless allowed.
Tile* GameManager::TileUnderPointer(engine::Vec2 screen, bool allowKeys) const {
  // A tile that is refused does not end the search; one behind it under the same point can still
  // be returned.
  for (engine::GameObject* hit : engine().Events().RaycastAll(screen)) {
    Tile* tile = hit->GetComponentInParent<Tile>();
    if (!tile) continue;
    if (!allowKeys && tile->GetTileType() == TileCode::Key) continue;
    if (IsDimmed(*tile)) continue;
    return tile;
  }
  return nullptr;
}

void GameManager::OnBeginDrag(const engine::PointerEvent& e) {
  if (!InputOpen()) return;
  // While a direction bomb is the first tile, the current chain and its marks are kept instead of
  // being wiped for the new drag.
  bool bombFiring = FirstTile && FirstTile->GetTileType() == TileCode::DirectionBomb;
  if (!bombFiring) {
    for (Tile* tile : BoardTiles()) {
      // ChoiceCell refuses tiles with isMove set, so marks kept here also keep those tiles out of
      // the new chain.
      if (BombRemoveTime <= 0) tile->isMove = false;
      tile->UnSetChoice();
    }
    choiceList.clear();
    DrawPolyLine();
  }
  Tile* tile = TileUnderPointer(e.position, false);
  if (!tile) return;
  CurrentType = tile->GetTileType();
  ChoiceCell(tile, tile->Column(), tile->idx, tile->GetTileType(), tile->isMove);
}

void GameManager::OnDrag(const engine::PointerEvent& e) {
  if (!InputOpen() || !EnemyHealthAboveZero()) return;
  // Keys are let through here, unlike at the start of a drag, so that ChoiceCell can see one and
  // raise IsTileKey.
  if (Tile* tile = TileUnderPointer(e.position, true))
    ChoiceCell(tile, tile->Column(), tile->idx, tile->GetTileType(), tile->isMove);
}

void GameManager::OnEndDrag(const engine::PointerEvent&) {
  DoneDrag();
}

void GameManager::OnPointerUp(const engine::PointerEvent&) {
  DoneDrag();
}

// Adds a tile to the chain if it is of the chain's kind, not yet taken and close enough to the
// last one. An oldType of -1 means no kind is set, so the first tile decides it.
void GameManager::ChoiceCell(Tile* cell, int x, int y, int type, bool isMove) {
  if (!cell) return;
  int code = cell->GetTileType();
  IsTileKey = code == TileCode::Key || code == TileCode::TapBomb;
  // Drag events repeat while the finger rests on one tile; the last accepted cell is skipped
  // early.
  if (x == oldX && y == oldY) return;
  if (oldType != -1 && type != oldType) {
    cell->UnSetChoice();
    return;
  }
  if (isMove || cell->ChoiceImageShown()) return;
  if (!choiceList.empty()) {
    Tile* last = choiceList.back().Get();
    // A chain whose end was removed by a rebuild takes no more tiles.
    if (!last) return;
    float d = engine::Vec3::Distance(last->gameObject().Position(), cell->gameObject().Position());
    // Reach is measured in world units, not through nearTiles. With BaseDistance still 0, no tile
    // at another position could follow the first.
    if (d > BaseDistance) return;
  }
  choiceList.emplace_back(cell);
  DrawPolyLine();
  cell->isMove = true;
  cell->SetChoice();
  // Only an accepted tile is remembered, so crossing a tile of another kind does not break the
  // chain.
  oldX = x;
  oldY = y;
  oldType = type;
}

// LastRemoved works as a latch: after one removal, further calls do nothing until it is lowered
// elsewhere.
void GameManager::RemoveLast() {
  if (LastRemoved || choiceList.empty()) return;
  LastRemoved = true;
  engine::Ref<Tile> last = choiceList.back();
  if (last) {
    last->isMove = false;
    last->UnSetChoice();
  }
  if (!choiceList.empty() && choiceList.back() == last) choiceList.pop_back();
}

void GameManager::DrawPolyLine() {
  Polyline* line = polyLine.Get();
  if (!line) return;
  std::vector<Tile*> chain = LiveTiles(choiceList);
  if (chain.size() < 2) {
    line->SetVisible(false);
    return;
  }
  // Points come from each tile's column and row, not its current position, so a tile off its slot
  // is still drawn at the slot. Adding the grid's local position moves them into the space of the
  // grid's parent.
  engine::Vec3 origin = grid ? grid->localPosition : engine::Vec3{};
  line->path.clear();
  for (Tile* tile : chain)
    line->path.push_back(CalcXY(tile->Column(), tile->idx) + origin);
  line->InitLines();
  line->DrawLines();
}

void GameManager::ReflectChains(engine::Reflection& r) {
  r.Value("choiceList", [this] { return TileIds(choiceList); });
  r.Field("polyLine", polyLine);
  r.Field("oldX", oldX);
  r.Field("oldY", oldY);
  r.Field("oldType", oldType);
  r.Field("CurrentType", CurrentType);
  r.Field("LastRemoved", LastRemoved);
  r.Value("FirstTile", [this] { return FirstTile ? nlohmann::json(FirstTile->ID) : nullptr; });
  r.Field("IsTileKey", IsTileKey);
  r.Operation("RemoveLast", [this] { RemoveLast(); });
}
