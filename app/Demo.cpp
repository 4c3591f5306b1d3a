#include "app/Demo.h"

#include <ostream>
#include <string>
#include <vector>

#include "board/GameManager.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLongestDemoChain = 6;

std::string_view KindName(int code) {
  const TileCode::Kind* kind = TileCode::KindOf(code);
  return kind ? kind->name : "special";
}

struct Path {
  std::vector<Tile*> tiles;
};

void Extend(const std::vector<Tile*>& tiles, float reach, Path& path, std::vector<bool>& used,
            Path& best) {
  if (path.tiles.size() > best.tiles.size()) best = path;
  if (static_cast<int>(path.tiles.size()) >= kLongestDemoChain) return;
  Tile* last = path.tiles.back();
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (used[i] || tiles[i]->GetTileType() != last->GetTileType()) continue;
    float d =
        engine::Vec3::Distance(tiles[i]->gameObject().Position(), last->gameObject().Position());
    if (d > reach) continue;
    used[i] = true;
    path.tiles.push_back(tiles[i]);
    Extend(tiles, reach, path, used, best);
    path.tiles.pop_back();
    used[i] = false;
  }
}

// The longest chain of one plain kind a finger could draw now, or nothing.
std::vector<Tile*> FindChain(engine::Engine& engine, float reach) {
  std::vector<Tile*> tiles = engine.FindObjectsOfType<Tile>();
  Path best;
  for (size_t start = 0; start < tiles.size(); ++start) {
    if (!TileCode::IsColour(tiles[start]->GetTileType())) continue;
    Path path{{tiles[start]}};
    std::vector<bool> used(tiles.size(), false);
    used[start] = true;
    Extend(tiles, reach, path, used, best);
  }
  if (best.tiles.size() < 3) return {};
  return best.tiles;
}

bool BoardReady(const GameManager& gm) {
  return !gm.TilesAreMoving && gm.GameStarted && !gm.GameFinished;
}

// Draws the chain the way a finger would: press, slide through every tile, lift.
void DrawChain(engine::Engine& engine, const std::vector<Tile*>& chain) {
  auto& events = engine.Events();
  auto at = [](Tile* t) {
    engine::Vec3 p = t->gameObject().Position();
    return engine::Vec2{p.x, p.y};
  };
  events.PointerMove(at(chain.front()));
  events.PointerDown(at(chain.front()));
  engine.Step(kFrame);
  for (size_t i = 1; i < chain.size(); ++i) {
    events.PointerSwipe(at(chain[i - 1]), at(chain[i]));
    engine.Step(kFrame);
  }
  events.PointerUp(at(chain.back()));
  engine.Step(kFrame);
}

}  // namespace

int RunDemo(engine::Engine& engine, std::ostream& out, int maxMoves) {
  out << "Hexfray demo: a battle in \"" << engine.ActiveSceneName() << "\" plays itself.\n";
  engine.RunFor(1.0);
  int moves = 0;
  for (int idle = 0; moves < maxMoves && idle < 600; ++idle) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
      out << "The battle scene has no board; the demo ends.\n";
      return 1;
    }
    if (!BoardReady(*gm)) {
      engine.Step(kFrame);
      continue;
    }
    std::vector<Tile*> chain = FindChain(engine, gm->BaseDistance);
    if (chain.empty()) {
      out << "No chain of three is left: the board is rebuilt.\n";
      engine.RunFor(2.5);
      continue;
    }
    int code = chain.front()->GetTileType();
    DrawChain(engine, chain);
    ++moves;
    std::string rating = gm->Resulttext ? gm->Resulttext->text : "";
    out << "Move " << moves << ": a chain of " << chain.size() << " " << KindName(code)
        << " tiles, rated \"" << rating
        << "\" (moves this battle: " << engine.Prefs().GetInt("Moves") << ").\n";
    engine.RunFor(0.5);
    idle = 0;
  }
  out << "The demo made " << moves << " moves and ends.\n";
  return 0;
}
