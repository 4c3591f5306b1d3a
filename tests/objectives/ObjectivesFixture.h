#pragma once

#include <vector>

#include "board/TileCode.h"
#include "engine/Ui.h"
#include "objectives/ObjectivesView.h"
#include "tests/combat/BattleFixture.h"

// A level with keys and/or time bombs on the on-screen board (the direction bomb's row is found
// by rounded pixel heights), started the way the map starts one: objectives placed by the level
// start, their routines running. Tests clear the board to codes of their own with Clear().
class ObjectivesFixture : public BattleFixture {
 protected:
  void SetUp() override {}
  void StartLevel(bool keys, bool bombs);
  // No chain anywhere but a standing one out of the way (column 6, rows 3-5), so no rebuild
  // comes between a test and what it watches; keys and bombs of the level start are gone.
  void Clear();
  // A chain of these cells in their code, offered and released as a finger would.
  void Chain(const std::vector<BoardRules::Cell>& cells, int code = TileCode::Yellow);
  // Steps frames until `done` holds (at most `seconds`); the game time it took.
  template <class Done>
  double Until(Done done, double seconds = 10) {
    double start = Now();
    for (int i = 0; i < seconds * 60 && !done(); ++i)
      Frames(1);
    return Now() - start;
  }
  Objectives::View View() const { return Objectives::Read(*gm); }
  std::vector<BoardRules::Cell> CellsOf(int code) const;

  engine::Text* keyText = nullptr;
  engine::Text* bombText = nullptr;
  engine::GameObject* shield = nullptr;
};
