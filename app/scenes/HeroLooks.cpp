/*
 * Finds a hero's look by exact name in a fixed table, and its displayed name in the loaded hero
 * tables.
 */
#include "app/scenes/HeroLooks.h"

#include <array>

#include "level/LevelLibrary.h"
#include "progression/SaveKeys.h"

namespace {

// The first row must stay the male hero: LookOf falls back to it.
constexpr std::array<HeroLook, 3> kLooks = {{
    {"Hero", "hero.male", "menu.hero", "hero.portrait.male", "Hit"},
    {"Female", "hero.female", "menu.female", "hero.portrait.female", "FemaleHit"},
    {"Hero2", "hero.hero2", "menu.hero2", "hero.portrait.hero2", "Hero2Hit"},
}};
// Compares counts only, not names.
static_assert(kLooks.size() == SaveKeys::HeroNames.size(), "every hero has a look");

}  // namespace

const HeroLook& LookOf(std::string_view hero) {
  for (const HeroLook& look : kLooks)
    if (look.hero == hero) return look;
  return kLooks.front();
}

std::string DisplayName(std::string_view hero) {
  if (LevelLibrary::Instance) {
    const HeroTables& tables = LevelLibrary::Instance->data.heroes;
    // An empty Name counts as missing, so "Hero2" shows as "Hero2", not blank.
    if (auto it = tables.find(hero); it != tables.end() && !it->second.Name.empty())
      return it->second.Name;
  }
  return std::string(hero);
}
