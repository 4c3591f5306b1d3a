/*
 * Lets a scripted scenario aim at, deal and inspect the swap board. Each of the three registered
 * callbacks looks up the board through one helper, which gives either a started board or an error
 * text. The address and the command pass that text on, while the dump drops it and answers null.
 */
#include "match3/Match3Script.h"

#include <charconv>
#include <string>

#include "engine/Engine.h"
#include "match3/GameSystem.h"
#include "match3/MatchItem.h"

namespace {

using nlohmann::json;

// Succeeds only if the number reaches the last character: "3x" stops at the x and fails, as do
// empty text, a leading space and a value too large for int.
bool ParseInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The error text doubles as the verdict, so it must arrive empty: a leftover message would turn
// even a started board into null.
GameSystem* Board(engine::Engine& engine, std::string& error) {
  GameSystem* gs = engine.FindObjectOfType<GameSystem>();
  if (!gs)
    error = "no swap board in this scene";
  else if (gs->tiles.empty())
    error = gs->configurationError.empty()
                ? "the swap board has not started yet"
                : "the swap board did not start: " + gs->configurationError;
  return error.empty() ? gs : nullptr;
}

std::optional<engine::Vec2> ItemAddress(engine::Engine& engine, std::string_view arg,
                                        std::string& error) {
  size_t comma = arg.find(',');
  int x = 0, y = 0;
  // "3,0" gives column 3 and row 0; "1,2,3" is cut at its first comma and fails on "2,3".
  if (comma == std::string_view::npos || !ParseInt(arg.substr(0, comma), x) ||
      !ParseInt(arg.substr(comma + 1), y)) {
    error = "expected item:COLUMN,ROW with whole numbers, e.g. item:3,0";
    return std::nullopt;
  }
  GameSystem* gs = Board(engine, error);
  if (!gs) return std::nullopt;
  MatchItem* item = gs->FindTile({x, y});
  if (!item) {
    error = "no item at column " + std::to_string(x) + ", row " + std::to_string(y) +
            " (columns 0-" + std::to_string(Data::tileWidth - 1) + " from the left, rows 0-" +
            std::to_string(Data::tileHeight - 1) + " from the top)";
    return std::nullopt;
  }
  // The swap board lives on a canvas, where world units are screen pixels.
  engine::Vec3 p = item->gameObject().Position();
  return engine::Vec2{p.x, p.y};
}

bool GridCommand(engine::Engine& engine, const std::vector<std::string>& args, std::string& error) {
  GameSystem* gs = Board(engine, error);
  if (!gs) return false;
  if (gs->isDoing) {
    error = "the board is still moving; wait until it is ready";
    return false;
  }
  // Parsed into a local grid first, so rows that fail to parse leave the board as it was.
  Match3Rules::TypeGrid types{};
  if (!Match3Rules::ParseRows(args, types, error)) return false;
  gs->SetTileTypes(types);
  return true;
}

json GridDump(engine::Engine& engine) {
  std::string error;
  GameSystem* gs = Board(engine, error);
  if (!gs) return nullptr;
  json hint = nullptr;
  GameSystem::MatchMap hints = gs->FindHint();
  // Only the first entry of the hint is dumped, as [column, row]; with no hint the value stays
  // null.
  if (!hints.empty()) hint = {hints[0].point.x, hints[0].point.y};
  return {{"rows", Match3Rules::RowsOf(Match3Rules::TypesOf(gs->cells))},
          {"matches", gs->FindMatch(gs->cells).size()},
          {"hint", hint}};
}

}  // namespace

void RegisterMatch3ScriptHooks(engine::ScriptHooks& hooks) {
  hooks.AddAddress("item", ItemAddress);
  hooks.AddCommand("match3", GridCommand);
  hooks.AddDumpSection("match3", GridDump);
}
