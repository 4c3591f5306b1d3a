/*
 * Loads the designer's tables in one pass and gathers their faults in the caller's list instead of
 * stopping at the first. Each file becomes a DataFile, which a reader then turns into its part of
 * GameData. Levels come last because they are checked against the enemy tables, and both level set
 * functions end in the same ReadLevelSet, whether the text came from disk or memory.
 */
#include "level/GameData.h"

#include "engine/DataFile.h"
#include "level/LevelData.h"
#include "progression/SaveKeys.h"

namespace {

TableRules HeroRules() {
  return {
      {SaveKeys::HeroNames.begin(), SaveKeys::HeroNames.end()}, HeroStats::kUpgradeLevels, true};
}

TableRules EnemyRules() {
  return {{Levels::EnemyNames.begin(), Levels::EnemyNames.end()}, 1, false};
}

}  // namespace

GameData LoadGameData(const std::filesystem::path& assetDir,
                      const std::optional<std::filesystem::path>& levelSet,
                      engine::Faults& errors) {
  GameData data;
  engine::DataFile heroes = engine::DataFile::Load(assetDir / GameDataFiles::kHeroes);
  data.heroes = ReadHeroTables(heroes, HeroRules(), errors);
  engine::DataFile enemies = engine::DataFile::Load(assetDir / GameDataFiles::kEnemies);
  data.enemies = ReadHeroTables(enemies, EnemyRules(), errors);
  engine::DataFile shop = engine::DataFile::Load(assetDir / GameDataFiles::kShop);
  data.shop = ReadShopTables(shop, errors);
  engine::DataFile lessons = engine::DataFile::Load(assetDir / GameDataFiles::kLessons);
  data.lessons = ReadLessonTexts(lessons, errors);
  // Only faults added by the level set matter here: with 2 from the shop, the count stays 2 after
  // clean levels and completeness is still checked. A level set given by the caller skips that
  // check, so it may hold fewer levels.
  std::size_t before = errors.Count();
  data.levels = LoadLevelSetFile(levelSet ? *levelSet : assetDir / GameDataFiles::kLevels,
                                 data.enemies, errors);
  // A refused level would be reported twice, once more as missing.
  if (!levelSet && errors.Count() == before) CheckCompleteSet(data.levels, errors);
  return data;
}

LevelSet ParseLevelSet(const std::string& name, const std::string& text, const HeroTables& enemies,
                       engine::Faults& errors) {
  engine::DataFile file = engine::DataFile::Parse(name, text);
  return ReadLevelSet(file, enemies, errors);
}

LevelSet LoadLevelSetFile(const std::filesystem::path& file, const HeroTables& enemies,
                          engine::Faults& errors) {
  engine::DataFile data = engine::DataFile::Load(file);
  return ReadLevelSet(data, enemies, errors);
}
