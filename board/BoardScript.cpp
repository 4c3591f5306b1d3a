/*
 * Lets scenario scripts press, set and read the battle board. Each hook first gets the live
 * controller through Board, which reports an error when there is no filled board. The address hook
 * turns a column and row into a screen point; the command parses every code before it changes a
 * tile, so a bad argument leaves the board as it was. The dump reads the tiles and objectives and
 * changes nothing.
 */
#include "board/BoardScript.h"

#include <charconv>
#include <sstream>
#include <string>

#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "objectives/ObjectivesView.h"

namespace {

using nlohmann::json;

bool ParseInt(std::string_view s, int& out) {
  // The whole text must be one number: "3x" fails because the parse stops before the end, and an
  // empty text fails too. After a failure out may still have changed, as "3x" leaves 3 in it, so
  // callers must test the result.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

GameManager* Board(std::string& error) {
  GameManager* gm = GameManager::Instance.Get();
  if (!gm || gm->lineList.empty()) error = "no battle board in this scene";
  // The result hangs on the message, so callers must pass in an empty error; with an old message
  // in it even a good board gives null.
  return error.empty() ? gm : nullptr;
}

Tile* TileAt(GameManager& gm, int column, int row) {
  if (column < 0 || column >= static_cast<int>(gm.lineList.size()) || !gm.lineList[column])
    return nullptr;
  auto& items = gm.lineList[column]->items;
  // A slot inside the column may hold an empty reference, so null can also come back for a row in
  // range.
  return row >= 0 && row < static_cast<int>(items.size()) ? items[row].Get() : nullptr;
}

std::optional<engine::Vec2> TileAddress(engine::Engine& engine, std::string_view arg,
                                        std::string& error) {
  size_t comma = arg.find(',');
  int column = 0, row = 0;
  if (comma == std::string_view::npos || !ParseInt(arg.substr(0, comma), column) ||
      !ParseInt(arg.substr(comma + 1), row)) {
    error = "expected tile:COLUMN,ROW with whole numbers, e.g. tile:3,0";
    return std::nullopt;
  }
  GameManager* gm = Board(error);
  if (!gm) return std::nullopt;
  Tile* tile = TileAt(*gm, column, row);
  if (!tile) {
    // Board has already refused an empty line list, so the size minus one below cannot wrap round.
    error = "no tile at column " + std::to_string(column) + ", row " + std::to_string(row) +
            " (columns 0-" + std::to_string(gm->lineList.size() - 1) +
            ", rows from 0 at the bottom)";
    return std::nullopt;
  }
  return BoardScreenPoint(engine, tile->gameObject());
}

// "c0r0 ... c0r5 / c1r0 ... / ..." into one list of codes per column.
bool ParseColumns(const std::vector<std::string>& args, int cols, int rows,
                  std::vector<std::vector<int>>& out, std::string& error) {
  std::string joined;
  for (auto& a : args)
    joined += a + " ";
  // Slashes become line ends, so getline cuts the columns apart and a slash needs no spaces round
  // it: "0 1/2 3" gives the columns 0 1 and 2 3.
  for (char& ch : joined)
    if (ch == '/') ch = '\n';
  std::istringstream groups(joined);
  out.clear();
  for (std::string group; std::getline(groups, group);) {
    std::istringstream words(group);
    // Added even when the group has no codes, so a slash at the end counts as one more, empty
    // column and fails the count below.
    out.emplace_back();
    for (std::string w; words >> w;) {
      int code = 0;
      if (!ParseInt(w, code) || !TileCode::IsValid(code)) {
        error = "\"" + w + "\" in column " + std::to_string(out.size() - 1) +
                " is not a tile code 0-13";
        return false;
      }
      out.back().push_back(code);
    }
  }
  if (static_cast<int>(out.size()) != cols) {
    error = "expected " + std::to_string(cols) + " columns of " + std::to_string(rows) +
            " codes separated by \"/\", got " + std::to_string(out.size());
    return false;
  }
  // The column count is right by now; this names the first column whose length is wrong.
  for (size_t c = 0; c < out.size(); ++c) {
    if (static_cast<int>(out[c].size()) == rows) continue;
    error = "column " + std::to_string(c) + " has " + std::to_string(out[c].size()) +
            " codes, expected " + std::to_string(rows) + " (bottom to top)";
    return false;
  }
  return true;
}

bool BoardCommand(engine::Engine& engine, const std::vector<std::string>& args,
                  std::string& error) {
  GameManager* gm = Board(error);
  if (!gm) return false;
  int cols = static_cast<int>(gm->lineList.size());
  // Column 0 sets the number of rows expected of every column; where another column has no tile,
  // its code is skipped below.
  int rows = gm->lineList[0] ? static_cast<int>(gm->lineList[0]->items.size()) : 0;
  std::vector<std::vector<int>> codes;
  if (!ParseColumns(args, cols, rows, codes, error)) return false;
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      Tile* tile = TileAt(*gm, c, r);
      if (!tile) continue;
      tile->SetTileType(codes[c][r]);
      // A time bomb's count starts as a freshly placed one's would.
      if (codes[c][r] == TileCode::TimeBomb)
        tile->WaitTurns = BoardRules::TimeBombStartTurns(r, engine.Rng());
    }
  return true;
}

json BoardDump(engine::Engine&) {
  std::string error;
  GameManager* gm = Board(error);
  if (!gm) return nullptr;
  json columns = json::array();
  for (auto& line : gm->lineList) {
    json column = json::array();
    if (line)
      for (auto& tile : line->items) {
        // Empty slots are left out, so a tile's place in this array can differ from its row in the
        // column.
        if (!tile) continue;
        column.push_back({{"ID", tile->ID},
                          {"code", tile->GetTileType()},
                          {"idx", tile->idx},
                          {"alpha", tile->TileColor().a},
                          {"isMove", tile->isMove},
                          {"IsChoiced", tile->IsChoiced},
                          {"WaitTurns", tile->WaitTurns}});
      }
    columns.push_back(column);
  }
  // The objectives come from the same controller as the tiles, so both show the same moment.
  return {{"columns", columns}, {"objectives", Objectives::ToJson(Objectives::Read(*gm))}};
}

}  // namespace

engine::Vec2 BoardScreenPoint(engine::Engine& engine, const engine::GameObject& o) {
  engine::Vec3 p = o.Position();
  // Objects under a canvas are taken to be in screen pixels already; others go through the main
  // camera, or keep their world position when there is none.
  if (!engine::CanvasOf(o))
    if (engine::Camera* cam = engine.MainCamera()) p = cam->WorldToScreenPoint(p);
  return {p.x, p.y};
}

void RegisterBoardScriptHooks(engine::ScriptHooks& hooks) {
  hooks.AddAddress("tile", TileAddress);
  hooks.AddCommand("board", BoardCommand);
  hooks.AddDumpSection("board", BoardDump);
}
