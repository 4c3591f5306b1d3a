/*
 * Decides whether a purchase may go ahead, what it costs, and how a sword's strength, its look and
 * a level bar follow from plain values. Nothing is stored between calls. Check gives a Refusal
 * that TipText puts into words, and the -1 from NextUpgradePrice means "no price" both to
 * PriceLabel and to Check.
 */
#include "progression/ShopRules.h"

#include <algorithm>
#include <array>

namespace ShopRules {

namespace {

struct SwordLook {
  std::string_view sword;
  std::string_view skin;
};

// The skin numbers do not follow the sword numbers. IsShopSword reads the same table, so a sword
// it accepts has a skin here.
constexpr std::array<SwordLook, 5> kSwordSkins = {{{"Sword1", "shamshir3"},
                                                   {"Sword2", "shamshir4"},
                                                   {"Sword3", "shamshir2"},
                                                   {"Sword4", "shamshir5"},
                                                   {"Sword5", "shamshir6"}}};

constexpr float kBarRate = 5;  // share of the remaining distance per second

}  // namespace

Refusal Check(int coins, int price, bool atCap, bool pending) {
  // Compared, not subtracted: a damaged save's balance may sit near the integer's end.
  if (price >= 0 && coins < price) return Refusal::ShortOfCoins;
  if (pending) return Refusal::Pending;
  if (atCap) return Refusal::AtCap;
  return Refusal::None;
}

std::string_view TipText(Refusal refusal) {
  switch (refusal) {
    case Refusal::ShortOfCoins:
      return kShortOfCoins;
    case Refusal::Pending:
      return kPleaseWait;
    case Refusal::None:
    case Refusal::AtCap:
      break;
  }
  return {};
}

int NextUpgradePrice(const std::vector<int>& prices, int level) {
  // The range is tested before the cast, since a negative level would turn into a huge index.
  // Level 9 reads entry 10, the last; level 10 has no next price.
  if (level < 0 || level >= kMaxLevel) return -1;
  auto next = static_cast<std::size_t>(level) + 1;
  return next < prices.size() ? prices[next] : -1;
}

std::string PriceLabel(const std::vector<int>& prices, int level) {
  int price = NextUpgradePrice(prices, level);
  return price < 0 ? std::string(kMaxLabel) : std::to_string(price);
}

float SwordPower(float basePower, const std::vector<float>& factors, int level) {
  // Without this, last would be -1 and std::clamp would get an upper bound below its lower one,
  // which is undefined.
  if (factors.empty()) return 0;
  int last = static_cast<int>(factors.size()) - 1;
  return basePower * factors[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

std::string_view SwordSkin(std::string_view selectedSword) {
  for (const SwordLook& look : kSwordSkins)
    if (look.sword == selectedSword) return look.skin;
  return kPlainSkin;
}

bool IsShopSword(std::string_view name) {
  for (const SwordLook& look : kSwordSkins)
    if (look.sword == name) return true;
  return false;
}

float BarToward(float fill, int level, float dt) {
  float target = static_cast<float>(level) / kMaxLevel;
  // From fill 0 at level 5, a frame of 0.1 s covers half the distance to 0.5 and gives 0.25. The
  // clamp makes a frame of 0.2 s or longer land on the target instead of passing it.
  return fill + (target - fill) * std::clamp(dt * kBarRate, 0.0f, 1.0f);
}

}  // namespace ShopRules
