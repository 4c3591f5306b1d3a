/*
 * Lets a scenario script point at tiles of the 3D hex board, turn its tube, set tile types and
 * read the board back as JSON. RegisterTubeScriptHooks hands the harness three functions, and each
 * looks the board up afresh through Board, so nothing is remembered between calls. The address and
 * the type command both read "L,K" through Parse. A failure returns an empty or false result with
 * its reason in error, while the dump gives JSON null and drops the reason.
 */
#include "puzzle3d/TubeScript.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Format.h"
#include "engine/Render.h"
#include "puzzle3d/Grid.h"
#include "puzzle3d/Line.h"
#include "puzzle3d/Tile.h"

namespace Puzzle3d {

namespace {

using nlohmann::json;

// Tile types run from 0 to kTypes - 1. The refusal text in TubeCommand spells out "0-4", so the
// two change together.
constexpr int kTypes = 5;
// Longer than any turn a test needs (the tube goes round in a few seconds), short enough that the
// command ends within a few seconds of work.
constexpr double kMaxTurnSeconds = 60;

// The whole text must be the number: "3x", "+3" and "" fail, while "-1" parses and is left to the
// caller's range check.
bool ParseInt(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Written as two bounds that must hold, so a NaN fails them too.
bool ParseSeconds(const std::string& s, double& out) {
  return engine::ParseReal(s, out) && out >= 0 && out <= kMaxTurnSeconds;
}

// Expects error to be empty on entry, since a leftover message makes it return null even when a
// board exists. Refusing an empty lineList also keeps the size() - 1 in Parse's message from
// wrapping round.
Grid* Board(engine::Engine& engine, std::string& error) {
  Grid* grid = engine.FindObjectOfType<Grid>();
  if (!grid || grid->lineList.empty()) error = "no 3D hex board in this scene";
  return error.empty() ? grid : nullptr;
}

// "L,K" into a tile of the board.
Tile* Parse(Grid& grid, std::string_view arg, std::string& error) {
  size_t comma = arg.find(',');
  int line = 0, slot = 0;
  if (comma == std::string_view::npos || !ParseInt(arg.substr(0, comma), line) ||
      !ParseInt(arg.substr(comma + 1), slot)) {
    error = "expected LINE,SLOT with whole numbers, e.g. hex:0,3";
    return nullptr;
  }
  Tile* tile = grid.TileAt(line, slot);
  if (!tile)
    error = "no tile at line " + std::to_string(line) + ", slot " + std::to_string(slot) +
            " (lines 0-" + std::to_string(grid.lineList.size() - 1) + ", slots 0-6)";
  return tile;
}

std::optional<engine::Vec2> HexAddress(engine::Engine& engine, std::string_view arg,
                                       std::string& error) {
  Grid* grid = Board(engine, error);
  if (!grid) return std::nullopt;
  Tile* tile = Parse(*grid, arg, error);
  if (!tile) return std::nullopt;
  engine::Camera* camera = engine.MainCamera();
  if (!camera) {
    error = "no main camera to see the board through";
    return std::nullopt;
  }
  // A tile on the far side of the tube is not under the pointer: another tile or nothing is.
  TileFace face = FaceOf(tile->gameObject());
  // Positive when the face's outward side looks towards the camera. Exactly 0 is a tile seen
  // edge-on, refused as well.
  if (engine::Vec3::Dot(face.normal, camera->gameObject().Position() - face.centre) <= 0) {
    error = "tile " + std::string(arg) + " is on the back of the tube; turn it into view first";
    return std::nullopt;
  }
  engine::Vec3 p = camera->WorldToScreenPoint(face.centre);
  return engine::Vec2{p.x, p.y};
}

bool Hold(engine::Engine& engine, const char* key, double seconds) {
  engine.Events().KeyDown(key);
  // Time is counted in whole fixed steps, rounded to the nearest: with a step of 0.02, 0.05
  // seconds would be 2.5 steps and run 3. Zero seconds runs none here.
  for (long i = 0, n = std::lround(seconds / engine::kFixedStep); i < n; ++i)
    engine.Step(engine::kFixedStep);
  engine.Events().KeyUp(key);
  // One step with the key up, so the release has reached the game before the script's next
  // command.
  engine.Step(engine::kFixedStep);
  return true;
}

bool TubeCommand(engine::Engine& engine, const std::vector<std::string>& args, std::string& error) {
  const char* usage =
      "expected \"tube left SECONDS\", \"tube right SECONDS\" or \"tube type L,K T\"";
  Grid* grid = Board(engine, error);
  if (!grid) return false;
  if (args.size() == 2 && (args[0] == "left" || args[0] == "right")) {
    double seconds = 0;
    if (!ParseSeconds(args[1], seconds)) {
      error = "tube " + args[0] + " needs a number of seconds from 0 to " +
              std::to_string(static_cast<int>(kMaxTurnSeconds)) + ", not \"" + args[1] + "\"";
      return false;
    }
    // The arrow keys, held: the same road a player's turn takes.
    return Hold(engine, args[0] == "left" ? "Left" : "Right", seconds);
  }
  if (args.size() == 3 && args[0] == "type") {
    Tile* tile = Parse(*grid, args[1], error);
    if (!tile) return false;
    int type = 0;
    if (!ParseInt(args[2], type) || type < 0 || type >= kTypes) {
      error = "\"" + args[2] + "\" is not a tile type 0-4";
      return false;
    }
    tile->SetTileType(type);
    return true;
  }
  error = usage;
  return false;
}

json TubeDump(engine::Engine& engine) {
  std::string error;
  Grid* grid = Board(engine, error);
  if (!grid) return nullptr;
  json lines = json::array();
  for (auto& line : grid->lineList) {
    json types = json::array();
    // A null line still adds an empty array, keeping later lines at their own index. A null tile
    // is skipped, so the types after it move down one place.
    if (line)
      for (auto& tile : line->items)
        if (tile) types.push_back(tile->GetTileType());
    lines.push_back(types);
  }
  json chain = json::array();
  for (auto& t : grid->choiceList)
    if (t && t->lineScript) chain.push_back({t->lineScript->idx, t->idx});
  json moving = json::array();
  for (auto& t : grid->items)
    if (t && t->isMove && t->lineScript) moving.push_back({t->lineScript->idx, t->idx});
  // The turn about z is read from where the local x axis now points: a quarter turn gives (0, 1),
  // so 90. Past 180 it continues from -180.
  engine::Vec3 x = grid->gameObject().localRotation * engine::Vec3::Right();
  double turned = std::atan2(x.y, x.x) * 180.0 / 3.14159265358979;
  return {{"isTube", grid->isTube},
          {"isAuto", grid->isAuto},
          {"isInput", grid->isInput},
          {"isDrag", grid->isDrag},
          {"turned", std::round(turned * 1000) / 1000},
          {"lines", lines},
          {"chain", chain},
          {"isMove", moving}};
}

}  // namespace

void RegisterTubeScriptHooks(engine::ScriptHooks& hooks) {
  hooks.AddAddress("hex", HexAddress);
  hooks.AddCommand("tube", TubeCommand);
  hooks.AddDumpSection("tube", TubeDump);
}

}  // namespace Puzzle3d
