/*
 * Reads the shop's tables from two sources: the shipped JSON file, which must load without faults
 * and rise in price and power, and a broken text whose faults must each be reported by place.
 * ReadShopTables collects its complaints in the Faults object and carries on, so one call can
 * report them all.
 */
#include "progression/ShopTables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/DataFile.h"
#include "progression/SaveKeys.h"
#include "progression/ShopRules.h"

namespace {

ShopTables Shipped() {
  engine::DataFile file =
      engine::DataFile::Load(std::string(HEXFRAY_SOURCE_DIR) + "/assets/shop.json");
  engine::Faults errors;
  ShopTables tables = ReadShopTables(file, errors);
  // The message part runs only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.Empty()) << errors.Lines().front();
  return tables;
}

TEST(ShopTablesTest, TheShippedPricesAndSwordsRiseLevelByLevel) {
  ShopTables tables = Shipped();
  ASSERT_EQ(tables.UpgradePrices.size(), ShopRules::kTableEntries);
  // Starts at 2 so that the first pair compared is levels 1 and 2; entry 0 is no upgrade's price
  // and is left out.
  for (std::size_t level = 2; level < tables.UpgradePrices.size(); ++level)
    EXPECT_GT(tables.UpgradePrices[level], tables.UpgradePrices[level - 1]) << level;
  ASSERT_EQ(tables.Swords.size(), SaveKeys::SwordNames.size());
  // Neighbours are compared in the order the tables hold them, so the swords must be listed from
  // cheapest to dearest.
  for (std::size_t i = 1; i < tables.Swords.size(); ++i) {
    const SwordEntry &cheaper = tables.Swords[i - 1], &dearer = tables.Swords[i];
    EXPECT_GT(dearer.Price, cheaper.Price) << dearer.Name;
    EXPECT_GT(dearer.BasePower, cheaper.BasePower) << dearer.Name;
  }
  for (const SwordEntry& sword : tables.Swords)
    for (std::size_t level = 1; level < sword.basePowerFactor.size(); ++level)
      EXPECT_GT(sword.basePowerFactor[level], sword.basePowerFactor[level - 1]) << sword.Name;
}

TEST(ShopTablesTest, EveryFaultNamesTheFileAndTheField) {
  // The price list is both one entry short and negative at index 3, so a wrong length must not
  // stop the entries from being checked. Sword5 is left out and Sword9 is unknown, which are
  // separate faults.
  engine::DataFile file = engine::DataFile::Parse("shop.json", R"({
    "UpgradePrices": [0, 1, 2, -3, 4, 5, 6, 7, 8, 9],
    "Swords": {
      "Sword1": {"Price": 0, "BasePower": 3, "basePowerFactor": [1,1,1,1,1,1,1,1,1,1,1]},
      "Sword2": {"Price": 10, "BasePower": -1, "basePowerFactor": [1,1,1,1,1,1,1,1,1,1,1]},
      "Sword3": {"Price": 10, "BasePower": 1, "basePowerFactor": [1,1,1]},
      "Sword4": {"Price": 10, "BasePower": 1, "basePowerFactor": [1,1,1,1,1,1,1,1,1,1,"x"]},
      "Sword9": {"Price": 10, "BasePower": 1, "basePowerFactor": [1,1,1,1,1,1,1,1,1,1,1]}
    }})");
  engine::Faults faults;
  ReadShopTables(file, faults);
  const std::vector<std::string> errors = faults.Lines();
  // The Sword4 line holds just the path to the "x", leaving the wording of that fault open.
  const std::vector<std::string> expected = {
      "shop.json: /UpgradePrices: expected 11 entries, found 10",
      "shop.json: /UpgradePrices/3: expected a price from 0 to 10000000, found -3",
      "shop.json: /Swords/Sword1/Price: expected a price from 1 to 10000000, found 0",
      "shop.json: /Swords/Sword2/BasePower: expected a number of 0 or more, found -1",
      "shop.json: /Swords/Sword3/basePowerFactor: expected 11 entries, found 3",
      "/Swords/Sword4/basePowerFactor/10",
      "shop.json: /Swords/Sword5: expected a sword, but the field is missing",
      "shop.json: /Swords/Sword9: expected one of Sword1 to Sword5, found Sword9",
  };
  // Each expected text may be any part of any reported line, so neither the order of the faults
  // nor extra ones matter.
  for (const std::string& fault : expected)
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.find(fault) != e.npos;
    })) << fault;
}

}  // namespace
