/*
 * Turns a script address such as "bomb:1" into a screen point for the tile it means. The
 * registration ties each prefix of a small table to one shared lookup, which parses the number,
 * gathers the matching tiles from the live board, orders them and hands the chosen tile's object
 * to BoardScreenPoint. A lookup that fails here returns nothing and leaves the reason in the error
 * string.
 */
#include "objectives/ObjectivesScript.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "board/BoardScript.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "engine/Engine.h"

namespace {

struct Kind {
  const char* prefix;
  int code;
  const char* name;  // as the messages name it
};
constexpr Kind kKinds[] = {{"key", TileCode::Key, "key"},
                           {"bomb", TileCode::TimeBomb, "time bomb"}};

std::optional<engine::Vec2> Address(const Kind& kind, engine::Engine& engine, std::string_view arg,
                                    std::string& error) {
  int n = 0;
  auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
  // Stopping before the end counts as failure too, so "2x" is refused rather than read as 2.
  if (ec != std::errc() || p != arg.data() + arg.size() || n < 0) {
    error = std::string("expected ") + kind.prefix + ":N with N from 0, e.g. " + kind.prefix + ":0";
    return std::nullopt;
  }
  GameManager* gm = GameManager::Instance.Get();
  if (!gm || gm->lineList.empty()) {
    error = "no battle board in this scene";
    return std::nullopt;
  }
  std::vector<const Tile*> found;
  for (const auto& line : gm->lineList)
    if (line)
      for (const auto& tile : line->items)
        if (tile && tile->GetTileType() == kind.code) found.push_back(tile.Get());
  // Tiles were gathered line by line; ordering by ID makes N independent of the line a tile is in.
  std::sort(found.begin(), found.end(), [](const Tile* a, const Tile* b) { return a->ID < b->ID; });
  const int seen = static_cast<int>(found.size());
  if (n >= seen) {
    error = "no " + std::string(kind.name) + " " + std::to_string(n) + " on the board (" +
            std::to_string(seen) + " there)";
    return std::nullopt;
  }
  return BoardScreenPoint(engine, found[n]->gameObject());
}

}  // namespace

void RegisterObjectivesScriptHooks(engine::ScriptHooks& hooks) {
  for (const Kind& kind : kKinds)
    hooks.AddAddress(kind.prefix,
                     [&kind](engine::Engine& e, std::string_view arg, std::string& error) {
                       return Address(kind, e, arg, error);
                     });
}
