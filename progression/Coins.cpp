/*
 * Reads, changes and writes back the stored balance in one call; Pay makes no check of its own, so
 * a price of 30 on a balance of 10 would store -20.
 */
#include "progression/Coins.h"

#include "engine/Math.h"
#include "engine/PlayerPrefs.h"
#include "progression/SaveKeys.h"

namespace Coins {

namespace {

int Balance(const engine::PlayerPrefs& prefs) {
  return prefs.GetInt(SaveKeys::LastC);
}

}  // namespace

int Add(engine::PlayerPrefs& prefs, int amount) {
  const int balance = engine::SaturatingAdd(Balance(prefs), amount);
  prefs.SetInt(SaveKeys::LastC, balance);
  return balance;
}

int Pay(engine::PlayerPrefs& prefs, int price) {
  const int balance = engine::SaturatingSub(Balance(prefs), price);
  prefs.SetInt(SaveKeys::LastC, balance);
  return balance;
}

}  // namespace Coins
