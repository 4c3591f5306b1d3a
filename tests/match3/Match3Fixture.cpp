/*
 * Builds a swap board in a bare engine and plays it through pointer events, as a player would.
 * BuildBoard sets every reference the board is given before it wakes the components and runs one
 * frame, so callers receive a started board. SetGrid and Rows convert between rows of digits and
 * the board's cells. The gestures turn a cell into a screen point and run one frame after each
 * press and each release.
 */
#include "tests/match3/Match3Fixture.h"

#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/EventSystem.h"
#include "engine/Render.h"
#include "engine/Ui.h"

using engine::GameObject;
using engine::Vec2;

namespace {

GameObject& BuildItem(engine::Engine& e) {
  GameObject& root = e.CreateObject("Item");
  auto& picture = root.AddComponent<engine::Image>();
  picture.size = {120, 120};
  GameObject& marker = e.CreateObject("Choice", &root);
  // The marker lies over the picture, so it must not take the pointer events meant for the item.
  marker.AddComponent<engine::Image>().raycastTarget = false;
  root.AddComponent<MatchItem>();
  return root;
}

}  // namespace

GameSystem& BuildBoard(engine::Engine& engine, Vec2 centre, std::uint64_t seed, int pictures) {
  engine.Seed(seed);
  GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  GameObject& container = engine.CreateObject("grid", &canvas);
  container.localPosition = {centre.x, centre.y, 0};
  GameObject& effects = engine.CreateObject("effectArea", &canvas);
  GameObject& board = engine.CreateObject("GameSystem");
  GameSystem& gs = board.AddComponent<GameSystem>();
  for (int i = 0; i < pictures; ++i)
    gs.sprites.push_back("item." + std::to_string(i + 1));
  gs.grid = &container;
  gs.effectArea = &effects;
  gs.matchItemPrefab = &engine.DefineTemplate("Item", BuildItem);
  // A hero of 250 and an enemy of 100: ten clearing steps kill it.
  auto& hero = engine.CreateObject("Hero").AddComponent<PcControl>();
  hero.Health = 250;
  auto& enemy = engine.CreateObject("Enemy").AddComponent<NpcControl>();
  enemy.Data.Health = {100};
  gs.pcControl = &hero;
  gs.npcControl = &enemy;
  engine.FlushAwake();
  engine.Step(engine::kFixedStep);
  return gs;
}

void Match3Fixture::SetGrid(const std::vector<std::string>& rows) {
  Match3Rules::TypeGrid types{};
  std::string error;
  // A failed ASSERT leaves only this function: the calling test would go on with the old grid.
  ASSERT_TRUE(Match3Rules::ParseRows(rows, types, error)) << error;
  gs->SetTileTypes(types);
}

std::vector<std::string> Match3Fixture::Rows() const {
  return Match3Rules::RowsOf(Match3Rules::TypesOf(gs->cells));
}

Vec2 Match3Fixture::ScreenOf(int x, int y) const {
  engine::Vec3 p = GameSystem::SlotPosition(x, y);
  // SlotPosition is relative to the container, so this holds only for a board centred at
  // kBoardCentre.
  return {kBoardCentre.x + p.x, kBoardCentre.y + p.y};
}

void Match3Fixture::Press(Vec2 at) {
  engine.Events().PointerMove(at);
  engine.Events().PointerDown(at);
  Frames(1);
}

void Match3Fixture::Release(Vec2 at) {
  engine.Events().PointerMove(at);
  engine.Events().PointerUp(at);
  Frames(1);
}

void Match3Fixture::Tap(int x, int y) {
  Press(ScreenOf(x, y));
  Release(ScreenOf(x, y));
}

void Match3Fixture::Swipe(int x, int y, Vec2 by) {
  Press(ScreenOf(x, y));
  Release(ScreenOf(x, y) + by);
}
