#include "progression/SaveKeys.h"

namespace SaveKeys {

namespace {

std::string Join(std::string_view name, std::string_view suffix) {
  std::string key(name);
  key += suffix;
  return key;
}

}  // namespace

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

}  // namespace SaveKeys
