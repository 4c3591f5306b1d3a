#pragma once

namespace engine {
class PlayerPrefs;
}

// The coin balance "LastC" is a stored 32-bit integer, and the rules give its gains no upper
// bound: every change reads it, adds or pays, and writes it back in one step, stopping at the
// integer's ends instead of wrapping. A balance below zero (an edited save) is kept as it is:
// gains add to it, and the shop's check refuses it every price.
namespace Coins {

// Adds a gain to the stored balance; returns the new balance.
int Add(engine::PlayerPrefs& prefs, int amount);
// Takes a price the shop's check let the balance pay; returns the new balance.
int Pay(engine::PlayerPrefs& prefs, int price);

}  // namespace Coins
