/*
 * Builds the level and board states that the objective tests share, and plays chains on them.
 */
#include "tests/objectives/ObjectivesFixture.h"

#include "level/LevelDataHolder.h"

void ObjectivesFixture::StartLevel(bool keys, bool bombs) {
  LevelData& level =
      engine.CreateObject("LevelDataHolder").AddComponent<LevelDataHolder>().ActiveLevel;
  // Set before Build, since the level start places objectives according to these flags.
  level.HaveKey = keys;
  level.HaveBomb = bombs;
  Build(Mode::Pixels);
  keyText = &engine.CreateObject("KeyText").AddComponent<engine::Text>();
  bombText = &engine.CreateObject("BombText").AddComponent<engine::Text>();
  shield = &engine.CreateObject("Shield");
  gm->KeyText = keyText;
  gm->BombText = bombText;
  gm->DeactiveSheild = shield;
}

void ObjectivesFixture::Clear() {
  FillWithoutChains();
  // The three green tiles are the standing chain.
  for (int y = 3; y < 6; ++y)
    SetCode(6, y, TileCode::Green);
}

void ObjectivesFixture::Chain(const std::vector<BoardRules::Cell>& cells, int code) {
  // All cells get their code before the first is offered, so the chain is of one kind throughout.
  for (auto c : cells)
    SetCode(c.x, c.y, code);
  Offer(cells);
  Release();
}

std::vector<BoardRules::Cell> ObjectivesFixture::CellsOf(int code) const {
  // Filled column by column from the left and upwards within each, an order the tests rely on when
  // they index the result.
  std::vector<BoardRules::Cell> cells;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 6; ++y)
      if (At(x, y)->GetTileType() == code) cells.push_back({x, y});
  return cells;
}
