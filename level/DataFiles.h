#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level/GameData.h"

// The two files of the read-only data folder that the menu copies into the save on its first
// start. They are written from the designer's tables when the game is built, so they always say
// what the shipped levels and enemies are.
namespace DataFiles {

inline constexpr const char* kLevelData = "LevelData.json";
inline constexpr const char* kTypeData = "TypeData.json";

// Every level in order: its environment, objectives, move budget and its enemies in fighting
// order with the statistics of their grade.
nlohmann::json DescribeLevels(const GameData& data);

// Every enemy kind with each of its grades: the statistics and the levels that field it.
nlohmann::json DescribeEnemyTypes(const GameData& data);

// Writes both files into `folder` (made when missing); false with `error` naming the file.
[[nodiscard]] bool Write(const GameData& data, const std::filesystem::path& folder,
                         std::string& error);

}  // namespace DataFiles
