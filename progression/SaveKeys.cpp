/*
 * Builds the save keys that carry a level, hero or sword name, and tells which kind of value a
 * given key holds. DeclaredKind looks through the fixed table first and then lets FamilyKind take
 * the key apart, the reverse of what the builders join. A new builder therefore needs a matching
 * branch there, or its key counts as unknown.
 */
#include "progression/SaveKeys.h"

namespace SaveKeys {

namespace {

std::string Join(std::string_view name, std::string_view suffix) {
  std::string key(name);
  key += suffix;
  return key;
}

bool IsLevelNumber(std::string_view digits) {
  // Nine digits at most keep the number within a 32-bit int. A leading zero is refused because the
  // builders write none: "Level7" is a key, "Level07" is not.
  if (digits.empty() || digits.size() > 9 || digits[0] == '0') return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The length test comes first so that the subtraction cannot wrap below zero.
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<engine::PrefKind> FamilyKind(std::string_view key) {
  constexpr std::string_view kRecordMoves = "RecordMoves";
  if (key.starts_with(kRecordMoves) && IsLevelNumber(key.substr(kRecordMoves.size())))
    return engine::PrefKind::Int;
  constexpr std::string_view kLevel = "Level";
  if (key.starts_with(kLevel)) {
    std::string_view rest = key.substr(kLevel.size());
    // The 5 is the length of "Stars": "Level12Stars" leaves "12Stars", then "12".
    if (EndsWith(rest, "Stars")) rest.remove_suffix(5);
    if (IsLevelNumber(rest)) return engine::PrefKind::Int;
  }
  for (std::string_view hero : HeroNames) {
    // "Hero" also begins "Hero2PowerLevel" and leaves "2PowerLevel", which matches nothing; the
    // loop must go on to reach "Hero2" rather than stop at the first prefix that fits.
    if (!key.starts_with(hero)) continue;
    std::string_view rest = key.substr(hero.size());
    if (rest == "HealthLevel" || rest == "PowerLevel" || rest == "DefLevel")
      return engine::PrefKind::Int;
  }
  for (std::string_view sword : SwordNames) {
    if (!key.starts_with(sword)) continue;
    std::string_view rest = key.substr(sword.size());
    if (rest == "Level" || rest == "Bought") return engine::PrefKind::Int;
    if (rest == "Power") return engine::PrefKind::Float;
  }
  return std::nullopt;
}

}  // namespace

std::optional<engine::PrefKind> DeclaredKind(std::string_view key) {
  for (const FixedKey& fixed : FixedKeys)
    if (fixed.name == key) return fixed.kind;
  return FamilyKind(key);
}

std::string_view SelectedHero(std::string_view selectedCharacter) {
  // Returns the table's own text, not the argument, so the view stays valid after the caller's
  // string is gone.
  for (std::string_view hero : HeroNames)
    if (hero == selectedCharacter) return hero;
  return HeroNames.front();
}

std::string Level(int level) {
  return "Level" + std::to_string(level);
}
std::string LevelStars(int level) {
  return Level(level) + "Stars";
}
std::string HealthLevel(std::string_view hero) {
  return Join(hero, "HealthLevel");
}
std::string PowerLevel(std::string_view hero) {
  return Join(hero, "PowerLevel");
}
std::string DefLevel(std::string_view hero) {
  return Join(hero, "DefLevel");
}
std::string SwordLevel(std::string_view sword) {
  return Join(sword, "Level");
}
std::string SwordBought(std::string_view sword) {
  return Join(sword, "Bought");
}
std::string SwordPower(std::string_view sword) {
  return Join(sword, "Power");
}
std::string RecordMoves(int level) {
  return "RecordMoves" + std::to_string(level);
}

}  // namespace SaveKeys
