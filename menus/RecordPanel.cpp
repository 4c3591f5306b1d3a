/*
 * Fills the record panel from the saved preferences. Opening the panel and choosing a level both
 * end in Show, which reads a fresh summary, then writes the figures, the bars, the readout and the
 * marker. The size of Bars is taken as the number of levels, and index i stands for level i + 1.
 */
#include "menus/RecordPanel.h"

#include <algorithm>
#include <string>

#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"
#include "progression/Record.h"
#include "progression/SaveKeys.h"

namespace {

const engine::Color kStarred{1, 0.8f, 0.3f, 1};
const engine::Color kUnstarred{0.6f, 0.56f, 0.5f, 1};
constexpr float kMarkerBelow = -14;

void Put(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void RecordPanel::OnEnable() {
  Show();
}

void RecordPanel::Choose(int level) {
  // Level 0 is refused too: it is the starting value of Chosen and means that no level was picked.
  if (level < 1 || level > static_cast<int>(Bars.size())) return;
  Chosen = level;
  Show();
}

void RecordPanel::Show() {
  const Record::Summary s = Record::Read(Prefs(), static_cast<int>(Bars.size()));
  Put(Battles, std::to_string(s.battles));
  Put(Won, std::to_string(s.won));
  Put(Lost, std::to_string(s.lost));
  Put(StarsEarned, std::to_string(s.starsEarned));
  Put(LongestChain, s.longestChain > 0 ? Plural(s.longestChain, "tile", "tiles") : "-");
  Put(TournamentBest, s.tournamentBest > 0 ? std::to_string(s.tournamentBest) : "-");
  Put(TimePlayed, Record::DurationText(s.secondsPlayed));
  Put(MapStars, "Stars on the map: " + std::to_string(s.StarsOnMap()) + " of " +
                    std::to_string(3 * static_cast<int>(Bars.size())));
  for (size_t i = 0; i < Bars.size(); ++i) {
    engine::Image* bar = Bars[i].Get();
    if (!bar) continue;
    const int stars = s.stars[i];
    // Three stars give 3 * 26 = 78 px, with the centre raised to 39; no stars give the 6 px stub.
    const float height = stars > 0 ? kStarHeight * static_cast<float>(stars) : kStubHeight;
    bar->size.y = height;
    bar->color = stars > 0 ? kStarred : kUnstarred;
    bar->gameObject().localPosition.y = height / 2;  // on the baseline of its hit area
  }
  int level = Chosen;
  // The clamp below needs at least one bar, or its range would run from 1 down to 0.
  if (Bars.empty()) return;
  // With 20 bars a stored 0 gives level 1 and a stored 25 gives level 20. Chosen stays 0, so the
  // next opening looks the level up again.
  if (level == 0)
    level = std::clamp(Prefs().GetInt(SaveKeys::LastLevel), 1, static_cast<int>(Bars.size()));
  const size_t i = static_cast<size_t>(level - 1);
  std::string text = "Level " + std::to_string(level) + ": ";
  if (s.fewestMoves[i] > 0)
    text += Plural(s.stars[i], "star", "stars") + ", won in " +
            Plural(s.fewestMoves[i], "move", "moves") + " at best";
  else
    text += "not won yet";
  Put(Readout, text);
  // The marker moves to the chosen level's row, just under its baseline.
  engine::GameObject* column = Bars[i] ? Bars[i]->gameObject().Parent() : nullptr;
  if (Marker && column && column->Parent()) {
    // The parent comes first, because the local position set next is measured from it.
    Marker->SetParent(column->Parent(), false);
    Marker->localPosition = {column->localPosition.x, kMarkerBelow, 0};
  }
}

void RecordPanel::Reflect(engine::Reflection& r) {
  r.Field("Chosen", Chosen);
  r.Operation("Choose", engine::Arg::Int,
              [this](const nlohmann::json& j) { Choose(j.get<int>()); });
}
