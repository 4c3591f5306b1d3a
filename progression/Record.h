#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {
class PlayerPrefs;
class ScriptHooks;
}  // namespace engine

// The player's record: counted by the battle as it happens (each chain, each end) and kept in the
// save under keys of its own, so that a killed game keeps everything up to its last frame.
namespace Record {

struct Summary {
  int battles = 0;  // battles that came to an end: won, lost, or a tournament's countdown run out
  int won = 0;
  int lost = 0;         // the hero fell
  int starsEarned = 0;  // the stars of every win, replays included
  int longestChain = 0;
  int tournamentBest = 0;
  int secondsPlayed = 0;         // at the board, as the player's own time: a pause leaves it out
  std::vector<int> stars;        // by level from 1: the best stars the map shows
  std::vector<int> fewestMoves;  // by level from 1: the fewest counted moves of a win, 0 before

  int StarsOnMap() const;
};

void CountChain(engine::PlayerPrefs& prefs, int tiles);
void CountWin(engine::PlayerPrefs& prefs, int level, int stars, int moves);
// A battle that ended without a win: with `fell` the hero fell (a loss), otherwise a tournament's
// countdown ran out. A tournament's score counts toward its best.
void CountEnd(engine::PlayerPrefs& prefs, bool fell, bool tournament, int score);
void AddSecondsPlayed(engine::PlayerPrefs& prefs, int seconds);

Summary Read(const engine::PlayerPrefs& prefs, int levels);
nlohmann::json ToJson(const Summary& summary);
// "45 s", "12 min 05 s", "3 h 07 min".
std::string DurationText(int seconds);

// The record as the harness dump's "record" section.
void RegisterScriptHooks(engine::ScriptHooks& hooks);

}  // namespace Record

// Counts the time a battle is played into the record, on the battle controller's object: from
// the scene's start to the battle's end, at the player's pace whatever the game speed, kept every
// few seconds so that a killed game loses little of it.
class RecordClock : public engine::Behaviour {
 public:
  static constexpr float kKeepEvery = 10;  // seconds counted between writes

  void Update() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "RecordClock"; }

 private:
  void Keep();
  double unkept_ = 0;  // seconds counted and not yet written
};
