#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "puzzle3d/Geometry.h"

namespace engine {
class Template;
}

namespace Puzzle3d {

class Grid;
class Line;

// One hexagonal tile of the 3D board. Tiles are never destroyed: a cleared tile comes back as
// its line's new far tile with a new type.
class Tile : public engine::Behaviour {
 public:
  engine::Ref<Grid> gridManager;
  const engine::Template* effectPrefab = nullptr;  // made where the tile is cleared
  int idx = 0;                                     // slot in the line, 0 nearest its origin
  float height = 1;                                // distance between slots along the line
  std::vector<std::string> sprites;                // symbol picture per type
  std::vector<engine::Ref<Tile>> nearTiles;
  engine::Color color = engine::Color::White();
  engine::Ref<Line> lineScript;
  engine::Ref<HexCollider> collider;  // the tile object's own, found when it is made
  bool isMove = false;                // chosen or cleared; waits to re-enter its line
  std::array<engine::Color, 9> colors = {{{1, 0, 0, 1},
                                          {0, 1, 0, 1},
                                          {0, 0, 1, 1},
                                          {1, 1, 1, 1},
                                          {1, 0.9215686f, 0.01568628f, 1},
                                          {0, 1, 1, 1},
                                          {1, 0, 1, 1},
                                          {0.5f, 0.5f, 0.5f, 1},
                                          {0, 0, 0, 1}}};

  void SetTileType(int type);
  int GetTileType() const { return _type; }
  void SetColor(engine::Color c);
  void ResetColor() { SetColor(color); }
  void SetChoice();
  void UnSetChoice();
  void OnClickDown();
  void MoveTo(int seq);
  void TweenMoveTo(int seq);
  engine::Routine DelayAction(float dTime, std::function<void()> callback);

  // What the body, the symbol and the marker show, for the harness and the tests.
  bool ChoiceShown() const;
  bool BodyShown() const;
  engine::Color BodyColor() const;
  std::string Symbol() const;

  void Awake() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Puzzle3d::Tile"; }

 private:
  engine::Routine SettleTo(engine::Vec3 target, int settle);
  void ShowBody(bool on);

  int _type = 0;
  int settles_ = 0;  // refills begun, so only the latest one settles the tile
  engine::Ref<engine::SpriteRenderer> hexa, shape, choice;
};

}  // namespace Puzzle3d
