#pragma once

#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class GameManager;
class PuzzleArea;
class Tile;
namespace engine {
class Reflection;
}

// What the board's own pieces tell the battle controller and take from it: the input surface's
// drags, a tile offered to the chain, pressed or released by its kind, the end of its fall, and
// the chain being drawn. The rest of the controller is not theirs to touch.
namespace BoardLink {

// The input surface's drags; a finger leaving the board releases the chain.
void BeginDrag(GameManager& gm, const engine::PointerEvent& e);
void Drag(GameManager& gm, const engine::PointerEvent& e);
void EndDrag(GameManager& gm, const engine::PointerEvent& e);
void LeaveBoard(GameManager& gm, const engine::PointerEvent& e);

// A tile offered to the chain, as a finger moving onto it offers it.
void Offer(GameManager& gm, Tile& tile);
// A key or tap bomb held under the finger blocks every drag (the controller's IsTileKey).
void HoldKey(bool held);
void PressPrize(GameManager& gm, int colour, int tileId);
void PressDirectionBomb(GameManager& gm, Tile& bomb);
void ReleaseTapBomb(GameManager& gm, int tileId);
// The tile's latest fall has ended.
void CameToRest(GameManager& gm);

// The chain being drawn, first tile first; a tile takes itself out when its choice is undone.
std::vector<engine::Ref<Tile>>& Chain(GameManager& gm);
const std::vector<engine::Ref<Tile>>& Chain(const GameManager& gm);

// A piece's reference to the controller as the harness shows it: the controller object's name.
void ReflectReference(engine::Reflection& r, std::string_view name,
                      engine::Ref<GameManager>& controller);

// The board's size in columns and rows, for the scene's layout.
struct Size {
  int columns = 0;
  int rows = 0;
};
Size BoardSize(const GameManager& gm);
// The board as the scene laid it out: the input surface that hands the drags on, the grid and
// one anchor per column, at this cell size.
void TakeBoard(GameManager& gm, PuzzleArea& input, engine::GameObject& grid,
               const std::vector<engine::GameObject*>& anchors, engine::Vec3 cellSize);

}  // namespace BoardLink
