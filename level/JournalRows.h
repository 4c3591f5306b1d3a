#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"

struct LevelSet;

// The rows of a battle journal as the save store keeps them: row 0 says how the battle began,
// row 1 how far it went, and every further row, by frame, holds the inputs handed in before one
// frame or a check of how the battle stood after one. Everything is text of whole numbers and
// names, floats as their bit patterns, so a battle replays bit for bit.
namespace JournalRows {

inline constexpr int kFormat = 3;
// Frames in which the game clock ran between two checks: a replay that goes astray, or a journal
// that claims more than was played, is caught within a second of play.
inline constexpr std::uint64_t kCheckEvery = 60;
// The longest battle kept, a day of frames at 60 a second, paused ones included: longer than
// any phone leaves a game alive, and a bound on what a journal may claim.
inline constexpr std::uint64_t kLongestBattle = 24ull * 60 * 60 * 60;
inline constexpr std::size_t kHeaderRow = 0;
inline constexpr std::size_t kStampRow = 1;
inline constexpr std::size_t kFirstInputRow = 2;

struct Header {
  std::string version;  // the game that played it
  std::string levels;   // Fingerprint() of the level set it was played with
  int level = 0;
  bool tournament = false;
  std::string scene;  // the battle scene it was fought in
  engine::Random::State rng{}, cosmetic{};
  float timeScale = 1;
  std::vector<engine::PrefRecord> prefs;  // the whole store as the battle began
};

// Frames are counted from the battle scene's build (frame 0); `digest` sums up the battle as
// it stood after the last of them, so a replay that went elsewhere is caught.
struct Stamp {
  std::uint64_t frames = 0;
  std::uint64_t digest = 0;
};

struct FrameInputs {
  std::uint64_t frame = 0;  // the frame the inputs took effect in, from 1
  std::vector<engine::EventSystem::Input> inputs;
};

// The digest after `frame`, written every kCheckEvery frames of running clock.
struct Check {
  std::uint64_t frame = 0;
  std::uint64_t digest = 0;
};

struct Journal {
  Header header;
  Stamp stamp;
  std::vector<FrameInputs> frames;  // ascending, all within stamp.frames
  std::vector<Check> checks;        // ascending, all within stamp.frames
  // The rows before any that never took effect: inputs handed in after the last frame ran.
  std::size_t rowsInEffect = 0;
};

std::string HeaderRow(const Header& header);
std::string StampRow(const Stamp& stamp);
std::string InputRow(const FrameInputs& frame);
std::string CheckRow(const Check& check);

// A time scale the game sets itself (running or paused); a journal holding another is damaged.
bool IsGameTimeScale(float scale);

// The journal the rows hold, or nothing with `why` set to what is wrong with them.
[[nodiscard]] std::optional<Journal> Parse(const std::vector<std::string>& rows, std::string& why);

// Changes whenever any level of the set plays differently.
std::string Fingerprint(const LevelSet& levels);

// FNV-1a, for digests and fingerprints.
inline constexpr std::uint64_t kDigestSeed = 1469598103934665603ull;
std::uint64_t Mix(std::uint64_t digest, std::uint64_t value);

}  // namespace JournalRows
