#pragma once

#include <string>
#include <vector>

namespace engine {
class DataFile;
class Faults;
}  // namespace engine

// What one shop entry sells, as the designer sets it.
struct SwordEntry {
  std::string Name;                    // "Sword1" to "Sword5": the save keys' prefix
  float BasePower = 0;                 // attack bonus before the level factor
  std::vector<float> basePowerFactor;  // by sword level, 0 to 10
  int Price = 0;                       // to buy; the unit of every upgrade price
};

// The menu's price and power tables: the hero upgrades' prices and the five swords.
struct ShopTables {
  std::vector<int> UpgradePrices;  // entry L: raising a stat from L - 1 to L (entry 0 unused)
  std::vector<SwordEntry> Swords;  // in the order of SaveKeys::SwordNames

  const SwordEntry* FindSword(const std::string& name) const;
};

namespace ShopLimits {
// Prices stay low enough that the dearest upgrade, Price x 11, fits a stored integer easily.
inline constexpr int kMaxPrice = 10'000'000;
}  // namespace ShopLimits

// Reads {"UpgradePrices": [...], "Swords": {"Sword1": {"Price", "BasePower",
// "basePowerFactor"}, ...}}: eleven prices, the five swords by name, eleven factors each. Every
// fault names the file and the field.
ShopTables ReadShopTables(engine::DataFile& file, engine::Faults& errors);
