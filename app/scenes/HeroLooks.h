#pragma once

#include <string>
#include <string_view>

// How each hero the player can fight with looks and sounds, by the name its tables and save keys
// are filed under. Battle, menu and shop dress a hero from here alone.
struct HeroLook {
  std::string_view hero;      // "Hero", "Female", "Hero2"
  std::string_view battle;    // sprite set of the battle's hero
  std::string_view menu;      // sprite set of the menu character, with its gestures
  std::string_view portrait;  // picture of the carousel and the upgrade panel
  std::string_view hit;       // sound of the hero being hit
};

// The look of a hero; any other name (a damaged save) looks like the male hero, as it fights.
const HeroLook& LookOf(std::string_view hero);
// The name a player reads: the hero's table's, or the hero's own without the game's tables.
std::string DisplayName(std::string_view hero);
