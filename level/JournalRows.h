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
// row 1 how far it went, and every further row holds the inputs handed in before one frame.
// Everything is text of whole numbers and names, floats as their bit patterns, so a battle
// replays bit for bit.
namespace JournalRows {

inline constexpr int kFormat = 2;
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

struct Journal {
  Header header;
  Stamp stamp;
  std::vector<FrameInputs> frames;  // ascending; inputs after stamp.frames never took effect
};

std::string HeaderRow(const Header& header);
std::string StampRow(const Stamp& stamp);
std::string InputRow(const FrameInputs& frame);

// The journal the rows hold, or nothing with `why` set to what is wrong with them.
std::optional<Journal> Parse(const std::vector<std::string>& rows, std::string& why);

// Changes whenever any level of the set plays differently.
std::string Fingerprint(const LevelSet& levels);

// FNV-1a, for digests and fingerprints.
inline constexpr std::uint64_t kDigestSeed = 1469598103934665603ull;
std::uint64_t Mix(std::uint64_t digest, std::uint64_t value);

}  // namespace JournalRows
