#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/PlayerPrefs.h"

// Every key of the player save store. A key is always read and written with the kind listed
// in FixedKeys (or beside its builder); reading it with another kind is a programming error.
namespace SaveKeys {

// Integers.
inline constexpr std::string_view LastC = "LastC";  // coin balance
inline constexpr std::string_view DoubleTimes = "DoubleTimes";
inline constexpr std::string_view ShowHint = "ShowHint";
inline constexpr std::string_view LevelNumber = "LevelNumber";  // the level being played
inline constexpr std::string_view LastLevel = "LastLevel";      // highest level won
inline constexpr std::string_view LastPlay = "LastPlay";
inline constexpr std::string_view Normal = "Normal";
inline constexpr std::string_view Touranment = "Touranment";
inline constexpr std::string_view PlayCount = "PlayCount";
inline constexpr std::string_view LoadFromGame = "LoadFromGame";
inline constexpr std::string_view FinishedLevel = "FinishedLevel";
inline constexpr std::string_view UpgradeHelp = "UpgradeHelp";
inline constexpr std::string_view Moves = "Moves";
inline constexpr std::string_view HighScore = "HighScore";
inline constexpr std::string_view SetLocal = "SetLocal";
inline constexpr std::string_view ShownDialogs = "ShownDialogs";
inline constexpr std::string_view Coin = "Coin";

// Floats.
inline constexpr std::string_view Master = "Master";  // music volume
inline constexpr std::string_view SFX = "SFX";        // sound-effect volume

// Texts.
inline constexpr std::string_view SelectedCharacter = "SelectedCharacter";
inline constexpr std::string_view SelectedSword = "SelectedSword";
inline constexpr std::string_view LevelData = "LevelData";
inline constexpr std::string_view TypeData = "TypeData";

struct FixedKey {
  std::string_view name;
  engine::PrefKind kind;
};

inline constexpr std::array FixedKeys = {
    FixedKey{LastC, engine::PrefKind::Int},
    FixedKey{DoubleTimes, engine::PrefKind::Int},
    FixedKey{ShowHint, engine::PrefKind::Int},
    FixedKey{LevelNumber, engine::PrefKind::Int},
    FixedKey{LastLevel, engine::PrefKind::Int},
    FixedKey{LastPlay, engine::PrefKind::Int},
    FixedKey{Normal, engine::PrefKind::Int},
    FixedKey{Touranment, engine::PrefKind::Int},
    FixedKey{PlayCount, engine::PrefKind::Int},
    FixedKey{LoadFromGame, engine::PrefKind::Int},
    FixedKey{FinishedLevel, engine::PrefKind::Int},
    FixedKey{UpgradeHelp, engine::PrefKind::Int},
    FixedKey{Moves, engine::PrefKind::Int},
    FixedKey{HighScore, engine::PrefKind::Int},
    FixedKey{SetLocal, engine::PrefKind::Int},
    FixedKey{ShownDialogs, engine::PrefKind::Int},
    FixedKey{Coin, engine::PrefKind::Int},
    FixedKey{Master, engine::PrefKind::Float},
    FixedKey{SFX, engine::PrefKind::Float},
    FixedKey{SelectedCharacter, engine::PrefKind::String},
    FixedKey{SelectedSword, engine::PrefKind::String},
    FixedKey{LevelData, engine::PrefKind::String},
    FixedKey{TypeData, engine::PrefKind::String},
};

// The names the hero and sword families are built from.
inline constexpr std::array<std::string_view, 3> HeroNames = {"Hero", "Female", "Hero2"};
inline constexpr std::array<std::string_view, 5> SwordNames = {"Sword1", "Sword2", "Sword3",
                                                               "Sword4", "Sword5"};

// Built keys: plain concatenation, numbers in decimal without leading zeros.
std::string Level(int level);                     // integer, 1 once launched: "Level12"
std::string LevelStars(int level);                // integer 0 to 3: "Level12Stars"
std::string HealthLevel(std::string_view hero);   // integer 0 to 10: "FemaleHealthLevel"
std::string PowerLevel(std::string_view hero);    // integer 0 to 10: "Hero2PowerLevel"
std::string DefLevel(std::string_view hero);      // integer 0 to 10: "HeroDefLevel"
std::string SwordLevel(std::string_view sword);   // integer 0 to 10: "Sword3Level"
std::string SwordBought(std::string_view sword);  // integer, 1 once bought: "Sword3Bought"
std::string SwordPower(std::string_view sword);   // float attack bonus: "Sword3Power"

}  // namespace SaveKeys
