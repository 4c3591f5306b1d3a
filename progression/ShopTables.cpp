/*
 * Reads the upgrade prices and the swords from a data file and checks counts, ranges and names. A
 * fault does not stop the reading: each is noted on the file, and all are passed to the caller's
 * list at the end. The tables are returned even when faults were found, so the error list, not the
 * result, tells whether they can be used.
 */
#include "progression/ShopTables.h"

#include <cmath>

#include "engine/DataFile.h"
#include "engine/Format.h"
#include "progression/SaveKeys.h"
#include "progression/ShopRules.h"

namespace {

using engine::DataFile;

void CheckCount(DataFile& file, const std::string& path, std::size_t count) {
  // An absent path is passed over, since its count of 0 would otherwise be reported as a wrong
  // length.
  if (file.Has(path) && count != ShopRules::kTableEntries)
    file.Reject(path, std::to_string(ShopRules::kTableEntries) + " entries", std::to_string(count));
}

std::vector<int> ReadPrices(DataFile& file) {
  const std::string path = "UpgradePrices";
  std::vector<int> prices = file.IntArray(path);
  CheckCount(file, path, prices.size());
  for (std::size_t i = 0; i < prices.size(); ++i)
    if (prices[i] < 0 || prices[i] > ShopLimits::kMaxPrice)
      file.Reject(DataFile::Child("/UpgradePrices", i),
                  "a price from 0 to " + std::to_string(ShopLimits::kMaxPrice),
                  std::to_string(prices[i]));
  return prices;
}

SwordEntry ReadSword(DataFile& file, std::string_view name) {
  const std::string at = DataFile::Child("/Swords", name);
  SwordEntry sword;
  sword.Name = std::string(name);
  if (!file.Has(at)) {
    file.Reject(at, "a sword", "");
    // A missing sword gives this one fault instead of more for its fields. The entry keeps its
    // name and default values, so Swords still has an entry for every name, in order.
    return sword;
  }
  const std::string price = DataFile::Child(at, "Price");
  sword.Price = file.Int(price);
  // Unlike an upgrade price, 0 is refused here: SwordUpgradePrice multiplies this value, so every
  // upgrade would be free.
  if (file.Has(price) && (sword.Price <= 0 || sword.Price > ShopLimits::kMaxPrice))
    file.Reject(price, "a price from 1 to " + std::to_string(ShopLimits::kMaxPrice),
                std::to_string(sword.Price));
  const std::string base = DataFile::Child(at, "BasePower");
  sword.BasePower = file.Float(base);
  // Finiteness is asked separately because NaN < 0 is false and infinity is above 0, so the sign
  // test alone would let both through.
  if (file.Has(base) && (!std::isfinite(sword.BasePower) || sword.BasePower < 0))
    file.Reject(base, "a number of 0 or more", engine::FloatText(sword.BasePower));
  const std::string factors = DataFile::Child(at, "basePowerFactor");
  sword.basePowerFactor = file.FloatArray(factors);
  CheckCount(file, factors, sword.basePowerFactor.size());
  for (std::size_t i = 0; i < sword.basePowerFactor.size(); ++i) {
    float f = sword.basePowerFactor[i];
    if (!std::isfinite(f) || f < 0)
      file.Reject(DataFile::Child(factors, i), "a number of 0 or more", engine::FloatText(f));
  }
  return sword;
}

}  // namespace

// The pointer leads into Swords and is valid only while that vector lives and is not changed.
const SwordEntry* ShopTables::FindSword(const std::string& name) const {
  for (const SwordEntry& sword : Swords)
    if (sword.Name == name) return &sword;
  return nullptr;
}

ShopTables ReadShopTables(DataFile& file, engine::Faults& errors) {
  ShopTables tables;
  tables.UpgradePrices = ReadPrices(file);
  for (std::string_view name : SaveKeys::SwordNames)
    tables.Swords.push_back(ReadSword(file, name));
  // Catches names beyond the known ones, such as "Sword6", which the loop above never asks for. It
  // has to follow that loop, because FindSword searches what the loop has filled in.
  for (const std::string& member : file.Members("/Swords"))
    if (!tables.FindSword(member))
      file.Reject(DataFile::Child("/Swords", member), "one of Sword1 to Sword5", member);
  // Comes last so that the faults of every check above are included.
  errors.Add(file.AllErrors());
  return tables;
}
