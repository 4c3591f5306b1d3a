/*
 * Keeps the player's running counts in the save and reads them back for display and for the script
 * dump. The counting functions go through two helpers, one that adds and one that raises a best
 * value, so totals only grow, while the fewest moves of a level only fall. Read turns the stored
 * keys into a Summary with its values brought into range, and ToJson writes that Summary out.
 * RecordClock gathers frame time in memory and hands over whole seconds through AddSecondsPlayed.
 */
#include "progression/Record.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/PlayerPrefs.h"
#include "engine/ScriptHooks.h"
#include "level/BattleView.h"
#include "level/FrameSteps.h"
#include "level/LevelData.h"
#include "progression/SaveKeys.h"

namespace Record {

namespace {

// A count the save holds below zero (an edited file) starts again from none.
void Add(engine::PlayerPrefs& prefs, std::string_view key, int amount) {
  // A stored -5 plus 1 becomes 1, not -4.
  prefs.SetInt(key, engine::SaturatingAdd(std::max(0, prefs.GetInt(key)), amount));
}

// Written only when it improves, so that an ordinary chain writes nothing.
void Raise(engine::PlayerPrefs& prefs, std::string_view key, int value) {
  if (value > prefs.GetInt(key)) prefs.SetInt(key, value);
}

// Meant for 0 to 99, such as the remainders of 60 that DurationText passes: 7 gives "07", 12 stays
// "12".
std::string TwoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

// Counts each level once, unlike starsEarned: winning one level twice with 3 stars adds 6 there
// but at most 3 here.
int Summary::StarsOnMap() const {
  int total = 0;
  for (int s : stars)
    total += s;
  return total;
}

void CountChain(engine::PlayerPrefs& prefs, int tiles) {
  Raise(prefs, SaveKeys::RecordLongestChain, tiles);
}

void CountWin(engine::PlayerPrefs& prefs, int level, int stars, int moves) {
  Add(prefs, SaveKeys::RecordBattles, 1);
  Add(prefs, SaveKeys::RecordWins, 1);
  Add(prefs, SaveKeys::RecordStars, std::max(0, stars));
  const std::string fewest = SaveKeys::RecordMoves(level);
  const int before = prefs.GetInt(fewest);
  // A stored 0 means no win yet, so it has to be tested apart: no positive count is below 0, and
  // the first win would never be kept. From 0, a win in 14 moves stores 14, a later 16 changes
  // nothing and 12 replaces it.
  if (moves > 0 && (before <= 0 || moves < before)) prefs.SetInt(fewest, moves);
}

// The two flags are independent: a tournament in which the hero falls adds a loss and still offers
// its score as the best.
void CountEnd(engine::PlayerPrefs& prefs, bool fell, bool tournament, int score) {
  Add(prefs, SaveKeys::RecordBattles, 1);
  if (fell) Add(prefs, SaveKeys::RecordLosses, 1);
  if (tournament) Raise(prefs, SaveKeys::RecordTournamentBest, score);
}

void AddSecondsPlayed(engine::PlayerPrefs& prefs, int seconds) {
  if (seconds > 0) Add(prefs, SaveKeys::RecordSeconds, seconds);
}

// A value the save holds out of its range (an edited file) reads as none, never as a negative.
Summary Read(const engine::PlayerPrefs& prefs, int levels) {
  auto get = [&prefs](std::string_view key) { return std::max(0, prefs.GetInt(key)); };
  Summary s;
  s.battles = get(SaveKeys::RecordBattles);
  s.won = get(SaveKeys::RecordWins);
  s.lost = get(SaveKeys::RecordLosses);
  s.starsEarned = get(SaveKeys::RecordStars);
  s.longestChain = get(SaveKeys::RecordLongestChain);
  s.tournamentBest = get(SaveKeys::RecordTournamentBest);
  s.secondsPlayed = get(SaveKeys::RecordSeconds);
  // Both lists grow by one entry per level, so index i holds level i + 1 in each, and ToJson
  // relies on their equal length.
  for (int level = 1; level <= levels; ++level) {
    s.stars.push_back(std::clamp(prefs.GetInt(SaveKeys::LevelStars(level)), 0, 3));
    s.fewestMoves.push_back(get(SaveKeys::RecordMoves(level)));
  }
  return s;
}

nlohmann::json ToJson(const Summary& s) {
  nlohmann::json fewest = nlohmann::json::object();
  nlohmann::json stars = nlohmann::json::object();
  // Levels with a value of 0 are left out, so a level won without a stored move count appears
  // under "stars" alone. The loop runs over stars and indexes fewestMoves with it, so a Summary
  // filled by hand needs both lists equally long.
  for (size_t i = 0; i < s.stars.size(); ++i) {
    const std::string level = std::to_string(i + 1);
    if (s.stars[i] > 0) stars[level] = s.stars[i];
    if (s.fewestMoves[i] > 0) fewest[level] = s.fewestMoves[i];
  }
  return {{"battles", s.battles},
          {"won", s.won},
          {"lost", s.lost},
          {"starsEarned", s.starsEarned},
          {"starsOnMap", s.StarsOnMap()},
          {"longestChain", s.longestChain},
          {"tournamentBest", s.tournamentBest},
          {"secondsPlayed", s.secondsPlayed},
          {"stars", stars},
          {"fewestMoves", fewest}};
}

// The smallest unit is dropped once hours appear: 725 gives "12 min 05 s", but 11265 gives "3 h 07
// min" and loses its 45 seconds.
std::string DurationText(int seconds) {
  seconds = std::max(0, seconds);
  const int hours = seconds / 3600, minutes = seconds / 60 % 60;
  if (hours > 0) return std::to_string(hours) + " h " + TwoDigits(minutes) + " min";
  if (minutes > 0) return std::to_string(minutes) + " min " + TwoDigits(seconds % 60) + " s";
  return std::to_string(seconds) + " s";
}

void RegisterScriptHooks(engine::ScriptHooks& hooks) {
  // Read afresh from the save at each dump, so seconds RecordClock still holds in unkept_ are not
  // in it.
  hooks.AddDumpSection(
      "record", [](engine::Engine& engine) { return ToJson(Read(engine.Prefs(), Levels::kLast)); });
}

}  // namespace Record

void RecordClock::Update() {
  const GameManager* battle = BattleView::Running();
  if (!battle) return;
  // The first finished frame writes what is pending; on later ones less than a second is left and
  // Keep returns at once.
  if (BattleView::Finished(*battle)) {
    Keep();
    return;
  }
  // Each shown frame runs the game speed's steps: the player's own time is a step's share.
  unkept_ += DeltaTime() / GameSpeed::StepsPerFrame(engine());
  if (unkept_ >= kKeepEvery) Keep();
}

// Covers a battle left before its end; only a fraction of a second is dropped.
void RecordClock::OnDestroy() {
  Keep();
}

// Whole seconds only; the part of a second left over waits for the next write.
void RecordClock::Keep() {
  const double whole = std::floor(unkept_);
  if (whole < 1) return;
  Record::AddSecondsPlayed(Prefs(), static_cast<int>(whole));
  // Subtracted, not set to zero: 10.7 writes 10 and carries 0.7 on, where a reset would lose up to
  // a second at each write.
  unkept_ -= whole;
}
