#include "app/scenes/RecordPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/scenes/SceneParts.h"
#include "engine/Ui.h"
#include "level/LevelData.h"
#include "menus/RecordPanel.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::CaptionedButton;
using scene_parts::Child;
using scene_parts::Label;
using scene_parts::Picture;

constexpr Vec2 kPanel{980, 1560};
constexpr int kLevelsPerRow = 60;
constexpr int kRows = Levels::kLast / kLevelsPerRow;
static_assert(kRows * kLevelsPerRow == Levels::kLast, "every level has its bar");
constexpr float kColumn = 15;  // px per level: 60 levels span 900 px
constexpr float kRowHeight = 3 * RecordPanel::kStarHeight + 14;
const engine::Color kCaption{0.93f, 0.88f, 0.78f, 1};

// A row of the chart is one control, a finger's height: a level's column is far narrower than a
// finger, so the press chooses the level under it and a slide along the row chooses on.
class RecordChartRow : public engine::Behaviour {
 public:
  engine::Ref<RecordPanel> record;
  int first = 1;  // the row's first level

  std::uint32_t PointerHandlers() const override {
    return engine::kPointerDown | engine::kBeginDrag | engine::kDrag;
  }
  void OnPointerDown(const engine::PointerEvent& e) override { ChooseAt(e.position); }
  void OnBeginDrag(const engine::PointerEvent& e) override { ChooseAt(e.position); }
  void OnDrag(const engine::PointerEvent& e) override { ChooseAt(e.position); }
  const char* TypeName() const override { return "RecordChartRow"; }

 private:
  void ChooseAt(Vec2 screen) {
    const GameObject& row = gameObject();
    const float scale = row.LossyScale().x;
    if (!record || scale <= 0) return;
    const float along = (screen.x - row.Position().x) / (kColumn * scale) + kLevelsPerRow / 2.0f;
    const int k = std::clamp(static_cast<int>(std::floor(along)), 0, kLevelsPerRow - 1);
    record->Choose(first + k);
  }
};

// One figure of the record: its name on the left, its value on the right.
engine::Text* Figure(engine::Engine& e, GameObject& panel, const char* name, const char* caption,
                     float y) {
  GameObject& row = Child(e, panel, name, {0, y, 0});
  Label(Child(e, row, "RecordName", {-150, 0, 0}), caption, 46, {520, 64},
        engine::Text::Align::Left)
      .color = kCaption;
  return &Label(Child(e, row, "RecordValue", {270, 0, 0}), "", 46, {300, 64},
                engine::Text::Align::Right);
}

// A row of 60 levels: a faint line at the three-star height over a baseline, a column per level,
// the first and last level's numbers below, and the row's touch area over them all.
void ChartRow(engine::Engine& e, GameObject& chart, RecordPanel& record, int row, float y) {
  GameObject& line = Child(e, chart, "RecordRow" + std::to_string(row + 1), {0, y, 0});
  const float width = kColumn * kLevelsPerRow;
  for (int stars = 1; stars <= 3; ++stars)
    Picture(Child(e, line, "RecordStars" + std::to_string(stars),
                  {0, RecordPanel::kStarHeight * static_cast<float>(stars), 0}),
            "", {width, 2})
        .color = {1, 1, 1, 0.16f};
  Picture(Child(e, line, "RecordBase", {0, -2, 0}), "", {width, 3}).color = {1, 1, 1, 0.55f};
  for (int k = 0; k < kLevelsPerRow; ++k) {
    const int level = row * kLevelsPerRow + k + 1;
    const float x = -width / 2 + kColumn * (static_cast<float>(k) + 0.5f);
    GameObject& column = Child(e, line, "RecordLevel" + std::to_string(level), {x, 0, 0});
    record.Bars.emplace_back(&Picture(Child(e, column, "RecordBar"), "", {kColumn - 4, 0}));
  }
  const int first = row * kLevelsPerRow + 1;
  for (int level : {first, first + kLevelsPerRow - 1}) {
    const float x = level == first ? -width / 2 + kColumn / 2 : width / 2 - kColumn / 2;
    Label(Child(e, line, "RecordFrom" + std::to_string(level), {x, -34, 0}), std::to_string(level),
          engine::kReadableFontSize, {120, 40})
        .color = kCaption;
  }
  // Down to the numbers below the baseline, the bars' full height above it.
  auto& area = line.AddComponent<engine::HitArea>();
  area.size = {width, std::max(kRowHeight, engine::kFingerSide)};
  area.pivot = {0.5f, 1 - kRowHeight / area.size.y};
  auto& picker = line.AddComponent<RecordChartRow>();
  picker.record = &record;
  picker.first = row * kLevelsPerRow + 1;
}

// The figures, the chart of every level's stars, and the readout of the level chosen on it.
RecordPanel& FillRecordPanel(engine::Engine& e, GameObject& panel) {
  auto& record = panel.AddComponent<RecordPanel>();
  record.Battles = Figure(e, panel, "RecordBattles", "Battles fought", 560);
  record.Won = Figure(e, panel, "RecordWon", "Won", 490);
  record.Lost = Figure(e, panel, "RecordLost", "Lost", 420);
  record.StarsEarned = Figure(e, panel, "RecordStarsEarned", "Stars earned", 350);
  record.LongestChain = Figure(e, panel, "RecordLongestChain", "Longest chain", 280);
  record.TournamentBest = Figure(e, panel, "RecordTournamentBest", "Tournament best", 210);
  record.TimePlayed = Figure(e, panel, "RecordTimePlayed", "Time in battle", 140);

  GameObject& chart = Child(e, panel, "RecordChart", {0, -200, 0});
  record.MapStars = &Label(Child(e, chart, "RecordMapStars", {0, 230, 0}), "", 46, {900, 64});
  for (int row = 0; row < kRows; ++row)
    ChartRow(e, chart, record, row, 60 - 200 * static_cast<float>(row));
  GameObject& marker = Child(e, chart, "RecordMarker");
  Picture(marker, "", {kColumn, 8}).color = engine::Color::White();
  record.Marker = &marker;
  record.Readout = &Label(Child(e, panel, "RecordReadout", {0, -480, 0}), "", 42, {920, 60});
  return record;
}

}  // namespace

void BuildRecordPanel(engine::Engine& e, GameObject& canvas, GameObject& home) {
  // The plate under the frame keeps the page's own words from showing through the figures.
  RecordPanel* record = nullptr;
  GameObject& panel =
      scene_parts::TitledPanel(e, canvas,
                               {.name = "RecordPanel",
                                .parts = "Record",
                                .size = kPanel,
                                .shade = {0.02f, 0.02f, 0.02f, 0.6f},
                                .plate = scene_parts::kPlate,
                                .title = "Your record",
                                .titleY = 680,
                                .titleSize = {800, 110},
                                .closeY = -640},
                               [&](GameObject& page) { record = &FillRecordPanel(e, page); });
  engine::Ref<GameObject> shown(&panel);
  // Between the coin box and the settings control, the top bar's one free place.
  CaptionedButton(e, home, "Record", "Record", {0, 880, 0}, {260, 100})
      .AddListener(*record, [shown] {
        if (shown) shown->SetActive(true);
      });
  panel.SetActive(false);
}
