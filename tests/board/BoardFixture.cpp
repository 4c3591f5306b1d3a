/*
 * Assembles a small board around a real GameManager and gives the board tests ways to recolour,
 * offer, drag and release tiles. Build creates the templates and the objects the controller refers
 * to, then runs one frame in which the controller fills the board. After that, tests either hand
 * tiles straight to the controller through Offer and Release, or send pointer samples through the
 * event system, which needs the canvas of Mode::Pixels.
 */
#include "tests/board/BoardFixture.h"

#include <cmath>

#include "board/BoardLayout.h"
#include "board/Glow.h"
#include "board/PuzzleArea.h"
#include "board/TileCode.h"
#include "engine/Animation.h"
#include "engine/EventSystem.h"
#include "engine/Render.h"
#include "engine/Ui.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The picture is no raycast target, so the pointer meets the HitArea on the tile's root and not a
// child drawn over it.
GameObject& Picture(engine::Engine& e, GameObject& parent, const char* name) {
  GameObject& o = e.CreateObject(name, &parent);
  o.AddComponent<engine::Image>().raycastTarget = false;
  return o;
}

GameObject& MinimalTile(engine::Engine& e) {
  GameObject& root = e.CreateObject("Tile");
  auto& touch = root.AddComponent<engine::HitArea>();
  touch.size = BoardLayout::TileTouchSize;
  touch.hitShape = engine::Graphic::Shape::Ellipse;
  Picture(e, root, "Bg2");
  Picture(e, root, "Shape");
  Picture(e, root, "Choice").GetComponent<engine::Image>()->enabled = false;
  GameObject& marker = e.CreateObject("ChoiceAnim", &root);
  marker.AddComponent<engine::SkeletonAnimation>();
  marker.SetActive(false);
  e.CreateObject("Label", &root).AddComponent<engine::Text>();
  Tile& tile = root.AddComponent<Tile>();
  // Sprite names carry the code, so a test can tell from "tile.13" which code a tile shows.
  for (int code = 0; code < TileCode::Count; ++code)
    tile.sprites.push_back("tile." + std::to_string(code));
  tile.ChoiceAnim = &marker;
  return root;
}

GameObject& Effect(engine::Engine& e, const char* name, bool glow) {
  GameObject& o = e.CreateObject(name);
  if (glow) o.AddComponent<Glow>();
  return o;
}

}  // namespace

void BoardFixture::Build(Mode mode) {
  bool pixels = mode == Mode::Pixels;
  GameObject& controller = engine.CreateObject("GameManager");
  gm = &controller.AddComponent<GameManager>();
  gm->cellItemPrefab = &engine.DefineTemplate("Tile", MinimalTile);
  gm->explosionPrefab = &engine.DefineTemplate(
      "Burst", [](engine::Engine& e) -> GameObject& { return Effect(e, "Burst", false); });
  gm->HintEffect = &engine.DefineTemplate(
      "HintGlow", [](engine::Engine& e) -> GameObject& { return Effect(e, "HintGlow", true); });

  // Stays null in world mode, where the line and the labels become objects without a parent.
  GameObject* parent = nullptr;
  if (pixels) {
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    puzzleArea = &BoardLayout::BuildPuzzleArea(engine, canvas, *gm);
    parent = puzzleArea;
  } else {
    GameObject& grid = engine.CreateObject("grid");
    gm->grid = &grid;
    for (int c = 0; c < gm->totalCols; ++c) {
      GameObject& anchor = engine.CreateObject("LinePos" + std::to_string(c + 1), &grid);
      // An anchor takes only the column's x. The vertical offset of the column is left out here,
      // though the tiles' final positions include it.
      anchor.localPosition = {BoardRules::ColumnOffset(c, 7, 6, gm->cellSize).x, 0, 0};
      gm->LinePos.emplace_back(&anchor);
    }
  }
  GameObject& line = engine.CreateObject("Polyline", parent);
  gm->polyLine = &line.AddComponent<Polyline>();
  GameObject& rating = engine.CreateObject("Resulttext", parent);
  gm->Resulttext = &rating.AddComponent<engine::Text>();
  gm->ResTextAnim = &rating.AddComponent<engine::Animator>();
  gm->NomatchPanel = &engine.CreateObject("NomatchPanel", parent);
  // The controller sets up its board in this first frame, so the templates, anchors and labels
  // must all be assigned by now.
  Frames(1);
  ASSERT_EQ(gm->lineList.size(), 7u);
  ASSERT_TRUE(gm->MatchAvailable) << "the seeded start board must hold a chain";
}

// Indices out of range throw instead of reading past the end.
Tile* BoardFixture::At(int column, int row) const {
  return gm->lineList.at(column)->items.at(row).Get();
}

void BoardFixture::FillWithoutChains() {
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 6; ++y) {
      // Axial coordinates of the staggered columns; q - r mod 3 colours the lattice properly.
      int r = y - (x + 1) / 2;
      // For cell (0,0) r is 0 and the code 2; its neighbours (1,0), (1,1) and (0,1) get 4, 3 and
      // 4. The added 3 is needed because % keeps the sign: at (0,5) the difference -5 leaves -2,
      // which becomes 1 and gives code 3.
      SetCode(x, y, 2 + ((x - r) % 3 + 3) % 3);
    }
}

void BoardFixture::Offer(const std::vector<BoardRules::Cell>& cells) {
  for (auto c : cells) {
    Tile* tile = At(c.x, c.y);
    // Goes past the pointer and the hit test, passing each tile's type and movement flag as they
    // stand at that moment.
    gm->ChoiceCell(tile, c.x, c.y, tile->GetTileType(), tile->isMove);
  }
}

int BoardFixture::GlowsAt(Vec3 position) const {
  int n = 0;
  // The limit is on the squared distance, so a glow counts when it is within 0.0001 units.
  for (Glow* glow : engine.FindObjectsOfType<Glow>())
    if ((glow->gameObject().Position() - position).SqrMagnitude() < 1e-8f) ++n;
  return n;
}

// Takes world x and y as screen coordinates, which suits the board on a canvas.
Vec2 BoardFixture::ScreenOf(int column, int row) const {
  Vec3 p = WorldOf(column, row);
  return {p.x, p.y};
}

// Needs at least one point. A frame runs after every sample so that the game handles each one
// separately, and the finger stays down until ReleaseAt is called.
void BoardFixture::PressAndDrag(const std::vector<Vec2>& points) {
  auto& events = engine.Events();
  events.PointerMove(points.front());
  events.PointerDown(points.front());
  Frames(1);
  for (size_t i = 1; i < points.size(); ++i) {
    events.PointerSwipe(points[i - 1], points[i]);
    Frames(1);
  }
}

void BoardFixture::ReleaseAt(Vec2 point) {
  engine.Events().PointerUp(point);
  Frames(1);
}
