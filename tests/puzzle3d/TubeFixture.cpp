/*
 * Sets up a board under a downward-looking camera and plays it through pointer events, so tests
 * exercise picking and input as a player would. Build comes first, since the other helpers go
 * through the grid and camera pointers it fills in. Each pointer helper queues one event and runs
 * one frame, which counts towards any pause or turning a test measures.
 */
#include "tests/puzzle3d/TubeFixture.h"

#include <cmath>

#include "engine/EventSystem.h"
#include "engine/Render.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

GameObject& Face(engine::Engine& e, GameObject& tile, const char* name) {
  GameObject& o = e.CreateObject(name, &tile);
  o.localRotation = engine::Quat::Euler(90, 0, 0);
  o.AddComponent<engine::SpriteRenderer>();
  return o;
}

GameObject& MinimalTile(engine::Engine& e) {
  GameObject& root = e.CreateObject("Tile");
  root.AddComponent<Puzzle3d::HexCollider>().radius = 0.4f;
  Face(e, root, "Hexa");
  Face(e, root, "Shape");
  Face(e, root, "Choice");
  auto& tile = root.AddComponent<Puzzle3d::Tile>();
  for (int type = 0; type < 5; ++type)
    tile.sprites.push_back("symbol." + std::to_string(type));
  tile.effectPrefab = &e.DefineTemplate(
      "Burst", [](engine::Engine& en) -> GameObject& { return en.CreateObject("Burst"); });
  return root;
}

}  // namespace

void TubeFixture::Build(bool isTube, bool isAuto, int total) {
  GameObject& eye = engine.CreateObject("Main Camera");
  eye.localPosition = {0, 14, 4.9f};
  eye.localRotation = engine::Quat::Euler(90, 0, 0);
  camera = &eye.AddComponent<engine::Camera>();
  camera->orthographic = false;
  GameObject& board = engine.CreateObject("Grid");
  if (!isTube) board.localPosition = {0, -6, 0};
  grid = &board.AddComponent<Puzzle3d::Grid>();
  grid->cellItemPrefab = &engine.DefineTemplate("Tile", MinimalTile);
  grid->isTube = isTube;
  grid->isAuto = isAuto;
  grid->total = total;
  // The settings above must be in place before this frame; once it has run, tests can reach tiles
  // through At.
  engine.RunFrames(1);
}

Vec2 TubeFixture::ScreenOf(int line, int slot) const {
  Vec3 p = camera->WorldToScreenPoint(At(line, slot)->gameObject().Position());
  return {p.x, p.y};
}

void TubeFixture::FillWithoutGroups() {
  for (int j = 0; j < static_cast<int>(grid->lineList.size()); ++j)
    for (int i = 0; i < Puzzle3d::kSlots; ++i) {
      int r = i - (j + 1) / 2;  // axial hex coordinates (j, r): a 3-colouring
      At(j, i)->SetTileType(2 + ((j + 2 * r) % 3 + 3) % 3);
    }
}

std::vector<int> TubeFixture::Types(int line) const {
  std::vector<int> out;
  for (auto& t : grid->lineList[line]->items)
    out.push_back(t->GetTileType());
  return out;
}

void TubeFixture::Press(Vec2 p) {
  engine.Events().PointerDown(p);
  Frames(1);
}
void TubeFixture::MoveTo(Vec2 p) {
  engine.Events().PointerMove(p);
  Frames(1);
}
void TubeFixture::Release(Vec2 p) {
  engine.Events().PointerUp(p);
  Frames(1);
}

float TubeFixture::TurnedDegrees() const {
  // Follows the board's x axis as it turns about z; atan2 wraps the result at 180 degrees either
  // way.
  Vec3 x = grid->gameObject().localRotation * Vec3::Right();
  return std::atan2(x.y, x.x) * 180.0f / 3.14159265f;
}
