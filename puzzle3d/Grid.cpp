/*
 * Builds the hex board and turns pointer input into cleared tiles. Start lays out the lines and
 * tiles; Update then finds the tile under the pointer and either extends a dragged chain through
 * the tile's OnClickDown and ChoiceCell, or clears a whole group at once through DoAutoClear. Both
 * ways mark the tiles with isMove, send SortCells to the lines and close pointer play for a
 * moment. Turning the board and changing scene do not wait for that pause.
 */
#include "puzzle3d/Grid.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "puzzle3d/Line.h"
#include "puzzle3d/Tile.h"

namespace Puzzle3d {

namespace {
constexpr int kTypes = 5;               // tiles take types 0 to 4
constexpr float kFlatCameraHeight = 8;  // the camera's height above the flat board's world

// The four boards' scenes are registered together, so none of them is refused.
void OpenBoard(engine::Engine& engine, int k) {
  (void)engine.LoadScene(Grid::kScenes[k]);
}
}  // namespace

void Grid::Start() {
  if (engine::Camera* main = engine().MainCamera()) cam = &main->gameObject();
  if (!isTube && cam) {
    engine::Vec3 p = cam->Position();
    cam->SetPosition({p.x, kFlatCameraHeight, p.z});
  }
  choiceList.clear();
  InitArena();
  isInput = true;
}

void Grid::InitArena() {
  int count = LineCount(isTube, total);
  if (isTube) total = count;
  lines.assign(count, {});
  lineList.assign(count, {});
  for (int n = 0; n < count; ++n) {
    engine::GameObject& base = engine().CreateObject(NumberedName("Base", n + 1), &gameObject());
    base.localRotation =
        engine::Quat::AngleAxis(BaseAngle(isTube, n, angle), engine::Vec3::Forward());
    engine::GameObject& lineObject = engine().CreateObject(NumberedName("Line", n + 1), &base);
    Line& line = lineObject.AddComponent<Line>();
    line.idx = n;
    lines[n] = &lineObject;
    lineList[n] = &line;
    lineObject.localPosition = LinePosition(isTube, n, cellSize);
    lineObject.localScale = engine::Vec3::One();
    // Without a template the lines still exist but hold no tiles, and items ends up empty.
    if (!cellItemPrefab) continue;
    for (int i = 0; i < kSlots; ++i) {
      engine::GameObject& o = engine().Instantiate(*cellItemPrefab, &lineObject);
      o.name = NumberedName("Tile", i + 1);
      Tile* tile = o.GetComponent<Tile>();
      if (!tile) continue;
      tile->gridManager = this;
      tile->height = cellSize.y;
      tile->SetTileType(Rng().Range(0, kTypes));
      tile->lineScript = &line;
      tile->idx = i;
      // TileAt reads a row by position, so tiles are added in slot order to agree with idx.
      line.items.emplace_back(tile);
      // Slots run along the line's z axis: with a pitch of 0.96, slot 3 sits at 2.88.
      o.localPosition = engine::Vec3::Forward() * (static_cast<float>(i) * cellSize.y);
      o.localScale = cellScale;
      o.localRotation = engine::Quat::Identity();
    }
  }
  items.clear();
  for (Tile* tile : gameObject().GetComponentsInChildren<Tile>(true))
    items.emplace_back(tile);
}

// Answers null for a line or slot out of range, so callers may ask without testing the bounds
// first.
Tile* Grid::TileAt(int line, int slot) const {
  if (line < 0 || line >= static_cast<int>(lineList.size()) || !lineList[line]) return nullptr;
  auto& row = lineList[line]->items;
  return slot >= 0 && slot < static_cast<int>(row.size()) ? row[slot].Get() : nullptr;
}

void Grid::InitNears() {
  int count = static_cast<int>(lineList.size());
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < kSlots; ++i) {
      Tile* tile = TileAt(j, i);
      if (!tile) continue;
      tile->nearTiles.clear();
      for (Slot s : NeighbourSlots(j, i, count, isTube))
        if (Tile* near = TileAt(s.line, s.slot)) tile->nearTiles.emplace_back(near);
    }
}

void Grid::Update() {
  if (isLeftMove) RotateLeft();
  if (isRightMove) RotateRight();
  engine::EventSystem& events = engine().Events();
  if (events.KeyHeld("Left")) RotateLeft();
  if (events.KeyHeld("Right")) RotateRight();
  // On the press, not while held: a held key would rebuild the scene every frame.
  for (int k = 0; k < 4; ++k)
    if (events.KeyPressed(kSceneKeys[k])) OpenBoard(engine(), k);
  // Placed after the turning and scene keys, so the pause after a clear stops only picking and
  // dragging.
  if (!isInput) return;
  if (!isAuto) {
    if (events.PointerWentDown()) isDrag = true;
    if (events.PointerWentUp()) DoneDrag();
    // The pick repeats on each frame of the drag, so ChoiceCell has to cope with the same tile
    // coming again and again.
    if (isDrag)
      if (Tile* tile = PickAt(events.PointerPosition())) tile->OnClickDown();
  } else if (events.PointerWentDown()) {
    if (Tile* tile = PickAt(events.PointerPosition())) DoAutoClear(tile);
  }
}

void Grid::OnGUI() {
  engine::ImmediateGui& gui = engine().Gui();
  for (int k = 0; k < 4; ++k)
    if (gui.Button(SceneButton(k), kSceneKeys[k])) OpenBoard(engine(), k);
  gui.Button(kLeftButton, "<");
  gui.Button(kRightButton, ">");
  // The turn buttons follow the raw events: a press inside starts the turn and only a release
  // inside stops it.
  for (const engine::GuiEvent& e : gui.Events()) {
    // A move is not a press, so without this skip it would count as a release and stop the turn as
    // soon as the pointer moved over the button.
    if (e.type == engine::GuiEvent::Type::MouseMove) continue;
    bool down = e.type == engine::GuiEvent::Type::MouseDown;
    if (kLeftButton.Contains(e.position)) isLeftMove = down;
    if (kRightButton.Contains(e.position)) isRightMove = down;
  }
}

Tile* Grid::PickAt(engine::Vec2 screen) const {
  engine::Camera* camera = cam ? cam->GetComponent<engine::Camera>() : nullptr;
  if (!camera) return nullptr;
  // Each line's world transform once; its tiles' faces follow from their local transforms.
  std::vector<TileFace> faces;
  // Kept in step with faces: the index PickFace returns is used to look up the tile here.
  std::vector<Tile*> owners;
  faces.reserve(items.size());
  owners.reserve(items.size());
  float radius = 0;  // every tile is a copy of one template: one collider size
  for (auto& line : lineList) {
    if (!line || !line->gameObject().ActiveInHierarchy()) continue;
    const engine::GameObject& lineObject = line->gameObject();
    engine::Vec3 origin = lineObject.Position(), scale = lineObject.LossyScale();
    engine::Quat turn = lineObject.Rotation();
    for (auto& tile : line->items) {
      const HexCollider* collider = tile ? tile->collider.Get() : nullptr;
      // ActiveSelf is enough for the tile, as the line's own test already covers everything above
      // it.
      if (!collider || !tile->gameObject().ActiveSelf()) continue;
      const engine::GameObject& o = tile->gameObject();
      engine::Quat r = turn * o.localRotation;
      engine::Vec3 s = engine::Vec3::Scale(scale, o.localScale);
      // The plane's axes carry the scale, so the radius stays in local units: at scale 2, a radius
      // of 0.46 reaches 0.92 in the world.
      faces.push_back({origin + turn * engine::Vec3::Scale(scale, o.localPosition),
                       r * engine::Vec3::Up(), r * engine::Vec3::Right() * s.x,
                       r * engine::Vec3::Forward() * s.z});
      owners.push_back(tile.Get());
      radius = collider->radius;
    }
  }
  int k = PickFace(camera->ScreenPointToRay(screen), faces, radius, kPickDistance);
  return k < 0 ? nullptr : owners[k];
}

// Here x is the tile's line and y its slot. A pointer resting on the last chosen tile changes
// nothing; a tile of another type, or one already in the chain, ends the drag.
void Grid::ChoiceCell(Tile* cell, int x, int y, int type, bool isMove) {
  if (!cell || (x == oldX && y == oldY)) return;
  bool chosen = std::any_of(choiceList.begin(), choiceList.end(),
                            [cell](const engine::Ref<Tile>& t) { return t.Get() == cell; });
  if ((oldType != -1 && type != oldType) || chosen) {
    DoneDrag();
    cell->UnSetChoice();
    return;
  }
  // Chosen tiles carry isMove too, so this test must follow the one above; before it, going back
  // over the chain would be ignored instead of ending the drag.
  if (isMove) return;
  choiceList.emplace_back(cell);
  cell->isMove = true;
  cell->SetChoice();
  oldX = x;
  oldY = y;
  oldType = type;
}

void Grid::DoneDrag() {
  // Drops only the list. The isMove marks stay on the tiles for the refill that SortCells starts.
  choiceList.clear();
  isDrag = false;
  // -1 stands for no tile and no type, so the next drag may begin with any type.
  oldX = oldY = oldType = -1;
  for (auto& line : lines)
    if (line) engine().SendMessage(line.Get(), "SortCells");
  ClosePointerPlay();
}

// Numbers the tiles by their place in a compact list, because ConnectedGroup works on indices. The
// neighbours are refreshed first, as the walk depends on them.
void Grid::DoAutoClear(Tile* start) {
  if (!start) return;
  InitNears();
  std::vector<Tile*> tiles;
  for (auto& t : items)
    if (t) tiles.push_back(t.Get());
  auto indexOf = [&](const Tile* t) {
    return static_cast<int>(std::find(tiles.begin(), tiles.end(), t) - tiles.begin());
  };
  std::vector<std::vector<int>> neighbours(tiles.size());
  std::vector<int> types(tiles.size());
  for (size_t k = 0; k < tiles.size(); ++k) {
    types[k] = tiles[k]->GetTileType();
    for (auto& n : tiles[k]->nearTiles)
      if (n) neighbours[k].push_back(indexOf(n.Get()));
  }
  int first = indexOf(start);
  // The search gives the list's size for a tile it does not hold, so a start outside the board
  // clears nothing.
  if (first == static_cast<int>(tiles.size())) return;
  // The group includes the start, so a tile with no like neighbour is marked too, as a group of
  // one.
  for (int k : ConnectedGroup(first, neighbours, types))
    choiceList.emplace_back(tiles[k]);
  for (auto& t : choiceList)
    t->isMove = true;
  for (auto& line : lines)
    if (line) engine().SendMessage(line.Get(), "SortCells");
  choiceList.clear();
  ClosePointerPlay();
}

// The pause of 1 second outlasts a refill, in which tiles wait 0.5 seconds and then move for 0.4.
void Grid::ClosePointerPlay() {
  isInput = false;
  StartCoroutine(DelayAction(kInputPause, [this] { isInput = true; }));
}

engine::Routine Grid::DelayAction(float dTime, std::function<void()> callback) {
  return engine::WaitThenRun(dTime, std::move(callback));
}

// The aim moves on with the board, so the speed stays even: a 0.02 second frame covers 0.08 of the
// 10 degree step, or 0.8 degrees, about 40 a second.
void Grid::Turn(float degrees) {
  engine::GameObject& board = gameObject();
  engine::Quat now = board.localRotation;
  engine::Quat aim = now * engine::Quat::AngleAxis(degrees, engine::Vec3::Forward());
  board.localRotation = engine::Quat::Slerp(now, aim, kTurnRate * DeltaTime());
}

void Grid::RotateLeft() {
  Turn(kTurnStep);
}

void Grid::RotateRight() {
  Turn(-kTurnStep);
}

void Grid::Reflect(engine::Reflection& r) {
  r.Field("isTube", isTube);
  r.Field("total", total);
  r.Field("angle", angle);
  r.Field("cellSize", cellSize);
  r.Field("cellScale", cellScale);
  r.Field("isAuto", isAuto);
  r.Field("isDrag", isDrag);
  r.Field("isInput", isInput);
  r.Field("oldX", oldX);
  r.Field("oldY", oldY);
  r.Field("oldType", oldType);
  r.Field("isLeftMove", isLeftMove);
  r.Field("isRightMove", isRightMove);
  // Lists each chosen tile as a pair of line and slot, leaving out tiles that are gone or have no
  // line.
  r.Value("choiceList", [this] {
    nlohmann::json out = nlohmann::json::array();
    for (auto& t : choiceList)
      if (t && t->lineScript) out.push_back({t->lineScript->idx, t->idx});
    return out;
  });
  r.Operation("DoneDrag", [this] { DoneDrag(); });
  r.Operation("InitNears", [this] { InitNears(); });
  r.Operation("RotateLeft", [this] { RotateLeft(); });
  r.Operation("RotateRight", [this] { RotateRight(); });
}

}  // namespace Puzzle3d
