/*
 * Writes a level's enemies and star conditions into the panel, then moves the parts so that hidden
 * lines leave no gaps. Fill sets the texts and pictures and passes the number of enemy lines shown
 * to Stack, which places the objective rows, the star part and the details block. Stack works from
 * heights remembered on its first run, so repeated fills do not drift.
 */
#include "menus/LevelPanel.h"

#include <algorithm>
#include <optional>

#include "combat/DamageRules.h"
#include "engine/Ui.h"

std::string StarConditionText(int stars, int starCondition) {
  const std::string rating = std::to_string(stars) + (stars == 1 ? " star: " : " stars: ");
  if (stars <= 1) return rating + "any win";
  const int limit = Rewards::StarMoveLimit(stars, starCondition);
  if (limit <= 0) return rating + "out of reach";
  return rating + "win in fewer than " + std::to_string(limit) + (limit == 1 ? " move" : " moves");
}

std::string ResistsText(std::string_view enemyName) {
  const std::optional<int> code = DamageRules::ResistedCode(enemyName);
  const TileCode::Kind* kind = code ? TileCode::KindOf(*code) : nullptr;
  return kind ? "resists " + std::string(kind->name) : "";
}

std::string MoreEnemiesText(int count) {
  return "+ " + std::to_string(count) + " more";
}

namespace {

void Say(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}

void Draw(engine::Image* image, const std::string& sprite) {
  if (!image) return;
  // An empty sprite name hides the whole object, which is how the line that counts the rest loses
  // its portrait and colour tile.
  image->sprite = sprite;
  image->gameObject().SetActive(!sprite.empty());
}

}  // namespace

void LevelPanel::Fill(const LevelData& level) {
  const int enemies = static_cast<int>(level.EnemyNames.size());
  const int lines = static_cast<int>(EnemyLines.size());
  // The last line counts the rest when the level has more enemies than lines.
  const int named = enemies > lines ? lines - 1 : enemies;
  for (int i = 0; i < lines; ++i) {
    EnemyLine& line = EnemyLines[static_cast<std::size_t>(i)];
    Show(line.line, i < enemies);
    if (i >= enemies) continue;
    // With three lines and five enemies, named is 2 and the third line reads "+ 3 more"; with
    // exactly three enemies, all of them are named and this branch is not reached.
    if (i >= named) {
      Draw(line.portrait, "");
      Draw(line.colour, "");
      Say(line.kind, MoreEnemiesText(enemies - named));
      Say(line.resists, "");
      continue;
    }
    const std::string& name = level.EnemyNames[static_cast<std::size_t>(i)];
    // A name that is not a known kind gives a negative index, so it keeps its text but shows no
    // portrait.
    const int kind = Levels::EnemyKind(name);
    const std::optional<int> code = DamageRules::ResistedCode(name);
    Draw(line.portrait, kind >= 0 ? EnemyPictures[static_cast<std::size_t>(kind)] : "");
    Draw(line.colour, code ? ColourPictures[static_cast<std::size_t>(*code)] : "");
    Say(line.kind, name);
    Say(line.resists, ResistsText(name));
  }
  for (int stars = Rewards::kMaxStars; stars >= 1; --stars)
    Say(StarLines[static_cast<std::size_t>(Rewards::kMaxStars - stars)],
        StarConditionText(stars, level.MaxTurns));
  Stack(std::min(enemies, lines));
}

void LevelPanel::Stack(int enemyLinesShown) {
  if (ObjectiveRows.empty() || !ObjectiveRows.front().mark) return;
  // The starting heights are taken once, before anything is moved; reading them on a later call
  // would pick up positions this method had already changed.
  if (!laidOut_) {
    firstRowY_ = ObjectiveRows.front().mark->localPosition.y;
    if (StarsPart) starsPartY_ = StarsPart->localPosition.y;
    laidOut_ = true;
  }
  float y = firstRowY_;
  // With no row shown, this stays at the first row's top edge, so the details may use the space
  // the rows would have taken.
  float lowest = firstRowY_ + RowHalfHeight;
  for (const ObjectiveRow& row : ObjectiveRows) {
    if (!row.mark || !row.mark->ActiveSelf()) continue;
    row.mark->localPosition.y = y;
    if (row.line) row.line->localPosition.y = y;
    lowest = y - RowHalfHeight;
    y -= RowStep;
  }
  // With four lines, two shown and a step of 30, unused is 60: the star part rises by 60 and the
  // block counts as 60 shorter.
  const float unused =
      EnemyLineStep * static_cast<float>(static_cast<int>(EnemyLines.size()) - enemyLinesShown);
  if (StarsPart) StarsPart->localPosition.y = starsPartY_ + unused;
  const float height = DetailsHeight - unused;
  // Details is placed by its top edge, hence half the height above the middle of the gap. With
  // lowest 100, ControlsTop -200 and height 200, the middle is -50 and the top 50, leaving 50 free
  // above and below.
  if (Details) Details->localPosition.y = (lowest + ControlsTop) / 2 + height / 2;
}

void LevelPanel::Reflect(engine::Reflection& r) {
  // Both values are read back from the panel's texts, not from the level data, so they report what
  // was actually written.
  r.Value("Enemies", [this] {
    std::vector<std::string> shown;
    for (const EnemyLine& line : EnemyLines)
      if (line.line && line.line->ActiveSelf() && line.kind)
        shown.push_back(line.kind->text + (line.resists && !line.resists->text.empty()
                                               ? " " + line.resists->text
                                               : ""));
    return shown;
  });
  r.Value("Stars", [this] {
    std::vector<std::string> shown;
    for (engine::Text* t : StarLines)
      if (t) shown.push_back(t->text);
    return shown;
  });
}
