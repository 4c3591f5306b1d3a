#pragma once

#include <string>
#include <string_view>
#include <vector>

// The shop's rules as plain functions over plain values: prices, the sword's bonus and look,
// what a refused purchase tells the player.
namespace ShopRules {

// Upgrade levels run from 0 to the cap; tables by level have an entry for each.
inline constexpr int kMaxLevel = 10;
inline constexpr std::size_t kTableEntries = kMaxLevel + 1;

// Why a purchase is refused; None lets it go ahead.
enum class Refusal { None, AtCap, ShortOfCoins, Pending };

inline constexpr std::string_view kShortOfCoins = "You don't have enough coins!";
inline constexpr std::string_view kPleaseWait = "Please Wait ...";
// What the price label shows once a stat or sword is at the cap.
inline constexpr std::string_view kMaxLabel = "MAX";

// The tip can say only one thing: short coins speak first, then a pending transaction; a request
// at the cap with neither has nothing to tell (its control is gone). A price below 0 is none to
// pay: a hero's stat at the cap has no next level to price, while a sword's cap still has one.
Refusal Check(int coins, int price, bool atCap, bool pending);
// The tip's text for a refusal, empty for None and AtCap (nothing to tell: the control is gone).
std::string_view TipText(Refusal refusal);

// The price of raising a hero stat from `level` to level + 1, or -1 when there is none (at the
// cap, or a table too short).
int NextUpgradePrice(const std::vector<int>& prices, int level);
// The price label: the next price, or "MAX" at the cap.
std::string PriceLabel(const std::vector<int>& prices, int level);

// A sword's next upgrade costs its price times (level + 2).
inline int SwordUpgradePrice(int price, int level) {
  return price * (level + 2);
}
// The sword's bonus at a level: base power times that level's factor (a stored level outside
// the table reads its nearest entry).
float SwordPower(float basePower, const std::vector<float>& factors, int level);

// The skin the hero wears for the selected sword: only "Sword1" to "Sword5" have one of their
// own; anything else is the plain "shamshir1".
std::string_view SwordSkin(std::string_view selectedSword);
inline constexpr std::string_view kPlainSkin = "shamshir1";
// True for the five swords the shop sells and the battle knows.
bool IsShopSword(std::string_view name);

// One frame of a level bar easing towards level / 10 by the share clamp(dt x 5, 0, 1).
float BarToward(float fill, int level, float dt);

}  // namespace ShopRules
