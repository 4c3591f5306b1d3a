#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "board/TileCode.h"
#include "engine/Behaviour.h"
#include "level/LevelData.h"
#include "level/Rewards.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// One enemy of the chosen level on its panel: who it is and the attack colour it takes half of.
struct EnemyLine {
  engine::GameObject* line = nullptr;
  engine::Image* portrait = nullptr;
  engine::Text* kind = nullptr;
  engine::Image* colour = nullptr;  // the resisted colour's tile
  engine::Text* resists = nullptr;
};

// What the level panel tells beyond the level's objectives: the enemies in fighting order, each
// with the colour it resists, and the moves each star rating allows, read off the rules the
// battle applies so the panel never promises what the win does not pay.
class LevelPanel : public engine::Behaviour {
 public:
  std::vector<EnemyLine> EnemyLines;
  // Highest rating first: StarLines[0] tells the three-star condition.
  std::array<engine::Text*, Rewards::kMaxStars> StarLines{};
  // The pictures of the art manifest: by enemy kind (Levels::EnemyNames) and by tile code.
  std::array<std::string, Levels::EnemyNames.size()> EnemyPictures;
  std::array<std::string, TileCode::RandomKinds> ColourPictures;
  // The objectives' rows top down, each a picture and its line: the shown ones stack from the
  // first row's height, RowStep apart, and Details (the enemies and stars, laid out from its top
  // edge down) centres in the room left between them and the panel's controls.
  struct ObjectiveRow {
    engine::GameObject* mark = nullptr;
    engine::GameObject* line = nullptr;
  };
  std::vector<ObjectiveRow> ObjectiveRows;
  float RowStep = 0;
  float RowHalfHeight = 0;
  engine::GameObject* Details = nullptr;
  float DetailsHeight = 0;  // with every enemy line shown
  // The star conditions' part of Details follows the enemy lines shown, EnemyLineStep apart.
  engine::GameObject* StarsPart = nullptr;
  float EnemyLineStep = 0;
  float ControlsTop = 0;

  // After the level's objectives were shown or hidden.
  void Fill(const LevelData& level);

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "LevelPanel"; }

 private:
  // The shown rows and lines without gaps between them.
  void Stack(int enemyLinesShown);
  float firstRowY_ = 0;
  float starsPartY_ = 0;
  bool laidOut_ = false;
};

// "3 stars: win in fewer than 8 moves", down to "1 star: any win"; a rating the budget leaves
// out of reach says so.
std::string StarConditionText(int stars, int starCondition);
// "resists purple"; empty for a kind that resists nothing.
std::string ResistsText(std::string_view enemyName);
// The line of the enemies that do not fit on the panel: "+ 2 more".
std::string MoreEnemiesText(int count);
