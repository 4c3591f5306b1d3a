#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "combat/HeroData.h"
#include "engine/DataFile.h"
#include "level/LessonTexts.h"
#include "level/LevelSet.h"
#include "progression/ShopTables.h"

// Everything a battle reads from the designer's files: the level set, the statistics tables,
// the shop's tables and the lessons' texts.
struct GameData {
  LevelSet levels;
  HeroTables heroes;   // "Hero" and "Female", by upgrade level
  HeroTables enemies;  // "Soldier", "Mage" and "Dragon", by grade
  ShopTables shop;     // the menu's upgrade prices and swords
  LessonTexts lessons;
};

namespace GameDataFiles {
inline constexpr const char* kLevels = "levels.json";
inline constexpr const char* kHeroes = "heroes.json";
inline constexpr const char* kEnemies = "enemies.json";
inline constexpr const char* kShop = "shop.json";
inline constexpr const char* kLessons = "lessons.json";
}  // namespace GameDataFiles

// Reads the tables and the lesson texts from `assetDir` and the levels from `levelSet` or, without
// one, the shipped set in `assetDir` (which must then hold all 120 levels). Collects every fault;
// the data is usable only when `errors` stays empty.
GameData LoadGameData(const std::filesystem::path& assetDir,
                      const std::optional<std::filesystem::path>& levelSet, engine::Faults& errors);

// One level set file, checked against the enemy tables a run already has.
LevelSet LoadLevelSetFile(const std::filesystem::path& file, const HeroTables& enemies,
                          engine::Faults& errors);

// The same from texts already in memory (tests, tools); `name` stands for the file in messages.
LevelSet ParseLevelSet(const std::string& name, const std::string& text, const HeroTables& enemies,
                       engine::Faults& errors);
