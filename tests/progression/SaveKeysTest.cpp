/*
 * Fixes the names under which progress is stored: how each builder spells its key, that no two
 * keys coincide, and which kind of value each key is declared to hold. A stored value is found
 * again only under the exact key it was written with, so a changed spelling here means that
 * existing saves lose that value.
 */
#include "progression/SaveKeys.h"

#include <gtest/gtest.h>

#include <set>

#include "level/LevelData.h"

namespace {

// Level numbers are written without padding, and a suffix such as Stars comes after the number.
TEST(SaveKeysTest, BuildersConcatenatePlainly) {
  struct Case {
    std::string built;
    std::string_view expected;
  };
  const Case cases[] = {
      {SaveKeys::Level(1), "Level1"},
      {SaveKeys::Level(12), "Level12"},
      {SaveKeys::Level(120), "Level120"},
      {SaveKeys::LevelStars(5), "Level5Stars"},
      {SaveKeys::LevelStars(100), "Level100Stars"},
      {SaveKeys::HealthLevel("Hero"), "HeroHealthLevel"},
      {SaveKeys::DefLevel("Female"), "FemaleDefLevel"},
      {SaveKeys::PowerLevel("Hero2"), "Hero2PowerLevel"},
      {SaveKeys::SwordLevel("Sword3"), "Sword3Level"},
      {SaveKeys::SwordBought("Sword3"), "Sword3Bought"},
      {SaveKeys::SwordPower("Sword3"), "Sword3Power"},
      {SaveKeys::RecordMoves(12), "RecordMoves12"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.built, c.expected);
}

// Two meanings sharing one key would overwrite each other's saved values.
TEST(SaveKeysTest, EveryKeyTheGameCanBuildIsDistinct) {
  // The set drops a repeated key while the counter still rises, so a single collision leaves the
  // set smaller than the count.
  std::set<std::string> keys;
  std::size_t made = 0;
  auto add = [&](std::string key) {
    keys.insert(std::move(key));
    ++made;
  };
  // The fixed keys come from their own table, but the built ones are listed by hand: a new builder
  // has to be added to these loops, or its keys are not compared.
  for (const SaveKeys::FixedKey& key : SaveKeys::FixedKeys)
    add(std::string(key.name));
  for (int level = Levels::kFirst; level <= Levels::kLast; ++level) {
    add(SaveKeys::Level(level));
    add(SaveKeys::LevelStars(level));
    add(SaveKeys::RecordMoves(level));
  }
  for (std::string_view hero : SaveKeys::HeroNames) {
    add(SaveKeys::HealthLevel(hero));
    add(SaveKeys::PowerLevel(hero));
    add(SaveKeys::DefLevel(hero));
  }
  for (std::string_view sword : SaveKeys::SwordNames) {
    add(SaveKeys::SwordLevel(sword));
    add(SaveKeys::SwordBought(sword));
    add(SaveKeys::SwordPower(sword));
  }
  EXPECT_EQ(keys.size(), made);
}

TEST(SaveKeysTest, EveryKeyHasItsDeclaredKindAndLookalikesHaveNone) {
  using engine::PrefKind;
  struct Case {
    std::string key;
    std::optional<PrefKind> kind;
  };
  // A matching beginning is not enough: LevelNumber and LevelData are fixed keys of different
  // kinds, and Level07 has none because Level(7) builds Level7. A number missing, text after the
  // suffix, a sword outside the shop's names and a change of case are turned down too.
  const Case cases[] = {
      {"LastC", PrefKind::Int},
      {"LevelNumber", PrefKind::Int},
      {"LevelData", PrefKind::String},
      {"Master", PrefKind::Float},
      {SaveKeys::Level(120), PrefKind::Int},
      {SaveKeys::LevelStars(7), PrefKind::Int},
      {SaveKeys::PowerLevel("Hero2"), PrefKind::Int},
      {SaveKeys::SwordBought("Sword5"), PrefKind::Int},
      {SaveKeys::SwordPower("Sword1"), PrefKind::Float},
      {SaveKeys::RecordMoves(120), PrefKind::Int},
      {"GameSpeed", PrefKind::Int},
      {"RecordMoves", std::nullopt},
      {"RecordMoves07", std::nullopt},
      {"Level07", std::nullopt},
      {"LevelStars", std::nullopt},
      {"Level12Stars2", std::nullopt},
      {"Sword6Power", std::nullopt},
      {"lastc", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaveKeys::DeclaredKind(c.key), c.kind) << c.key;
}

}  // namespace
