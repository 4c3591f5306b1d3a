#pragma once

// What the shop's behaviours ask of the menu they sit in. The menu's code lives above this
// layer, so the menu scene hands these over; without them the carousel counts as absent and no
// other coin label needs telling.
struct MenuLink {
  int (*CharIndex)() = nullptr;    // the carousel's hero: 0 "Hero", 1 "Female", 2 "Hero2"
  void (*UpdateCoin)() = nullptr;  // refreshes every coin label of the menu
};
