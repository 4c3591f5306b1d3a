#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/PlayerPrefs.h"

// Every key of the player save store. A key is always read and written with the kind it is
// declared with here (built keys: beside their builder); reading it with another kind is a
// programming error.
namespace SaveKeys {

// Each fixed key once: its name, its kind and what it holds. The constants and the FixedKeys
// table below are both made from this list.
#define HEXFRAY_FIXED_SAVE_KEYS(KEY)                         \
  KEY(LastC, Int) /* coin balance */                         \
  KEY(DoubleTimes, Int)                                      \
  KEY(DoubleDay, Int) /* the local day DoubleTimes counts */ \
  KEY(AdsOff, Int)    /* 1: no adverts, doublings at once */ \
  KEY(ShowHint, Int)                                         \
  KEY(LevelNumber, Int) /* the level being played */         \
  KEY(LastLevel, Int)   /* highest level won */              \
  KEY(LastPlay, Int)                                         \
  KEY(Normal, Int)                                           \
  KEY(Touranment, Int)                                       \
  KEY(PlayCount, Int)                                        \
  KEY(LoadFromGame, Int)                                     \
  KEY(FinishedLevel, Int)                                    \
  KEY(UpgradeHelp, Int)                                      \
  KEY(Moves, Int)                                            \
  KEY(HighScore, Int)                                        \
  KEY(SetLocal, Int)                                         \
  KEY(ShownDialogs, Int)                                     \
  KEY(Coin, Int)                                             \
  KEY(Master, Float)      /* music volume */                 \
  KEY(SFX, Float)         /* sound-effect volume */          \
  KEY(GameSpeed, Int)     /* 1, 2 or 4 game steps a frame */ \
  KEY(VibrationOff, Int)  /* 1: the player turned it off */  \
  KEY(RecordBattles, Int) /* the player's record: ended */   \
  KEY(RecordWins, Int)                                       \
  KEY(RecordLosses, Int) /* the hero fell */                 \
  KEY(RecordStars, Int)  /* of every win */                  \
  KEY(RecordLongestChain, Int)                               \
  KEY(RecordTournamentBest, Int)                             \
  KEY(RecordSeconds, Int) /* at the board */                 \
  KEY(SelectedCharacter, String)                             \
  KEY(SelectedSword, String)                                 \
  KEY(LevelData, String)                                     \
  KEY(TypeData, String)

#define HEXFRAY_SAVE_KEY_NAME(name, kind) inline constexpr std::string_view name = #name;
HEXFRAY_FIXED_SAVE_KEYS(HEXFRAY_SAVE_KEY_NAME)
#undef HEXFRAY_SAVE_KEY_NAME

struct FixedKey {
  std::string_view name;
  engine::PrefKind kind;
};

#define HEXFRAY_SAVE_KEY_ENTRY(name, kind) FixedKey{name, engine::PrefKind::kind},
inline constexpr std::array FixedKeys = {HEXFRAY_FIXED_SAVE_KEYS(HEXFRAY_SAVE_KEY_ENTRY)};
#undef HEXFRAY_SAVE_KEY_ENTRY

// The names the hero and sword families are built from.
inline constexpr std::array<std::string_view, 3> HeroNames = {"Hero", "Female", "Hero2"};
inline constexpr std::array<std::string_view, 5> SwordNames = {"Sword1", "Sword2", "Sword3",
                                                               "Sword4", "Sword5"};

// The hero a stored "SelectedCharacter" fights as: one of HeroNames, and the male hero for any
// other text (empty, or a damaged save), in battle and in the menu alike.
std::string_view SelectedHero(std::string_view selectedCharacter);

// Built keys: plain concatenation, numbers in decimal without leading zeros.
std::string Level(int level);                     // integer, 1 once launched: "Level12"
std::string LevelStars(int level);                // integer 0 to 3: "Level12Stars"
std::string HealthLevel(std::string_view hero);   // integer 0 to 10: "FemaleHealthLevel"
std::string PowerLevel(std::string_view hero);    // integer 0 to 10: "Hero2PowerLevel"
std::string DefLevel(std::string_view hero);      // integer 0 to 10: "HeroDefLevel"
std::string SwordLevel(std::string_view sword);   // integer 0 to 10: "Sword3Level"
std::string SwordBought(std::string_view sword);  // integer, 1 once bought: "Sword3Bought"
std::string SwordPower(std::string_view sword);   // float attack bonus: "Sword3Power"
std::string RecordMoves(int level);  // integer, fewest moves of a win, 0 before: "RecordMoves12"

// The kind a key of the game is kept as (fixed or built), or nothing for a key the game never
// uses. A save row of another kind is damage.
std::optional<engine::PrefKind> DeclaredKind(std::string_view key);

}  // namespace SaveKeys
