// GameManager: what the harness and messages see of the board objectives.
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"

namespace {

// Empty references are skipped, so the result can be shorter than the list and its positions need
// not match.
nlohmann::json Ids(const std::vector<engine::Ref<Tile>>& tiles) {
  nlohmann::json ids = nlohmann::json::array();
  for (auto& tile : tiles)
    if (tile) ids.push_back(tile->ID);
  return ids;
}

// Counts are bounded by the board's 32 x 32 tiles at most.
constexpr engine::Range kCount{0, 1024};

}  // namespace

void GameManager::ReflectObjectives(engine::Reflection& r) {
  r.Field("GeneratedKeys", GeneratedKeys, kCount);
  r.Field("CollectedKeys", CollectedKeys, kCount);
  r.Value("KeysPos", [this] { return KeysPos; });
  r.Field("ChestOpened", ChestOpened);
  // KeyChecker stores the number of keys on the board here, while AvailableKeys below takes
  // tileChecker's count of whichever tile type it was started with.
  r.Field("AvailableBombs", AvailableBombs, kCount);
  // A missing label gives JSON null, which a reader can tell from a label with empty text.
  r.Value("KeyText", [this] { return KeyText ? nlohmann::json(KeyText->text) : nullptr; });
  r.Field("GeneratedBombs", GeneratedBombs, kCount);
  // Defused, exploded and lost bombs all raise this count, so it is not a count of defusals.
  r.Field("DeactiveBombs", DeactiveBombs, kCount);
  r.Value("Tpos", [this] { return Tpos; });
  r.Value("BombTurns", [this] { return BombTurns; });
  r.Field("AvailableKeys", AvailableKeys, kCount);
  r.Field("IsRemovingTimeBomb", IsRemovingTimeBomb);
  r.Value("BombText", [this] { return BombText ? nlohmann::json(BombText->text) : nullptr; });
  r.Value("DirectBombLineTiles", [this] { return Ids(DirectBombLineTiles); });
  r.Value("DirectBombLines", [this] {
    nlohmann::json ids = nlohmann::json::array();
    for (auto& line : DirectBombLines)
      if (line) ids.push_back(line->idx);
    return ids;
  });
  r.Value("DirBomb", [this] { return DirBomb ? nlohmann::json(DirBomb->ID) : nullptr; });
  r.Field("BombRemoveTime", BombRemoveTime);
  r.Field("Matche4Pos", Matche4Pos);
  r.Operation("AddKeys", [this] { AddKeys(); });
  r.Operation("KeyposSetter", [this] { KeyposSetter(); });
  r.Operation("KeyChecker", [this] { KeyChecker(); });
  // This also schedules CheckKeys for 2 seconds later, which counts the keys that found no place
  // as collected.
  r.Operation("SetBackKeys", [this] { SetBackKeys(); });
  r.Operation("CheckKeys", [this] { CheckKeys(); });
  r.Operation("AddTimeBomb", [this] { AddTimeBomb(); });
  // One call is one turn for each time bomb in `t`: a count of 2 drops to 1, and the next call
  // explodes the bomb.
  r.Operation("UpdateTimeBombs", [this] { UpdateTimeBombs(); });
  r.Operation("Checktiles", [this] { Checktiles(); });
  r.Operation("AddBombs", [this] { AddBombs(); });
  // Takes a tile ID, whatever that tile's type. Calls are ignored while IsRemovingTimeBomb is set,
  // normally for 1 second after the last blast; TimeBombReset ends that wait early.
  r.Operation("BombExplode", engine::Arg::Int,
              [this](const nlohmann::json& j) { BombExplode(j.get<int>()); });
  r.Operation("TimeBombReset", [this] { TimeBombReset(); });
  r.Operation("SetDirectionBomb", [this] { SetDirectionBomb(); });
  r.Operation("RemoveDirection", engine::Arg::Int,
              [this](const nlohmann::json& j) { RemoveDirection(j.get<int>()); });
  r.Operation("SetPrizeMatch", [this] { SetPrizeMatch(); });
  // The pair is the colour first, then the ID of the prize tile. RemoveMatches does nothing unless
  // the first is a colour and the second names a prize.
  r.Operation("RemoveMatches", engine::Arg::IntPair,
              [this](const nlohmann::json& j) { RemoveMatches(j[0].get<int>(), j[1].get<int>()); });
}
