/*
 * Turns a battle journal into rows of text and back. Each row writer has a reader for the same
 * layout, so a change to one side needs the same change on the other. Parse takes the header, then
 * the stamp, then the remaining rows, whose frames are checked against the stamp's count; the
 * first bad row ends the parse with a reason and no journal. Mix and Fingerprint fold values and
 * level sets into 64-bit digests.
 */
#include "level/JournalRows.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/FloatBits.h"
#include "level/GameSpeed.h"
#include "level/LevelSet.h"

namespace JournalRows {

using nlohmann::json;
using Input = engine::EventSystem::Input;
using InputKind = engine::EventSystem::InputKind;

namespace {

// Indexed by the value of InputKind, both when writing and when reading back, so the letters must
// keep the enum's order. Case matters: 'K' is index 3 and 'k' index 4.
constexpr char kKindLetters[] = {'D', 'M', 'U', 'K', 'k'};

json StateJson(const engine::Random::State& state) {
  return json::array({state[0], state[1], state[2], state[3]});
}

// Fills the state in place, so after a false return it may hold some of the new words and some of
// the old.
bool ReadState(const json& j, engine::Random::State& state) {
  if (!j.is_array() || j.size() != state.size()) return false;
  for (size_t i = 0; i < state.size(); ++i) {
    // The number is compared at 64 bits before it is narrowed: 4294967296 is refused here, where a
    // plain cast would turn it into 0.
    if (!j[i].is_number_unsigned() || j[i].get<std::uint64_t>() > UINT32_MAX) return false;
    state[i] = j[i].get<std::uint32_t>();
  }
  return true;
}

// The middle entry names the type, so that ReadPref can restore the same alternative of the
// variant. An int 5 becomes [key, "i", 5], while a float 1 becomes [key, "f", 1065353216], its bit
// pattern.
json PrefJson(const engine::PrefRecord& record) {
  if (const int* n = std::get_if<int>(&record.value)) return json::array({record.key, "i", *n});
  if (const float* f = std::get_if<float>(&record.value))
    return json::array({record.key, "f", engine::FloatBits(*f)});
  return json::array({record.key, "s", std::get<std::string>(record.value)});
}

bool ReadPref(const json& j, engine::PrefRecord& record) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_string() || !j[1].is_string()) return false;
  record.key = j[0].get<std::string>();
  const std::string kind = j[1].get<std::string>();
  if (kind == "i" && j[2].is_number_integer()) {
    const auto n = j[2].get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return false;
    record.value = static_cast<int>(n);
  } else if (kind == "f" && j[2].is_number_unsigned() && j[2].get<std::uint64_t>() <= UINT32_MAX) {
    // Every 32-bit pattern is taken here, unlike in ReadFloat, which turns away NaN and infinity.
    record.value = engine::BitsFloat(j[2].get<std::uint32_t>());
  } else if (kind == "s" && j[2].is_string()) {
    record.value = j[2].get<std::string>();
  } else {
    return false;
  }
  return true;
}

// Succeeds only if the number takes up the whole word: an empty word, "12x", a leading plus or a
// value too large for T fails. In base 16 a "0x" prefix fails too, because reading stops at the x.
template <class T>
bool ParseWhole(std::string_view text, T& out, int base = 10) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// The words are views into `text`, which must outlive them. Two spaces in a row give an empty word
// between them, which ParseWhole refuses, while a single space at the end adds no word.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Writes no leading zeros and no terminator, hence the string is built from the range: 1.0f gives
// "3f800000" and 0.0f gives "0".
std::string Hex(std::uint32_t bits) {
  char text[9];
  auto [end, ec] = std::to_chars(text, text + sizeof text, bits, 16);
  (void)ec;  // eight hex digits always fit
  return std::string(text, end);
}

bool ReadFloat(std::string_view word, float& out) {
  std::uint32_t bits = 0;
  if (!ParseWhole(word, bits, 16)) return false;
  out = engine::BitsFloat(bits);
  // A pattern such as 7f800000, infinity, parses as a number but must not become a position.
  return std::isfinite(out);
}

bool ReadHeader(const std::string& row, Header& header, std::string& why) {
  // With exceptions turned off, bad JSON comes back as a discarded value instead of throwing,
  // which the next test catches.
  json j = json::parse(row, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "its first row is damaged";
    return false;
  }
  // Tested before the other fields, so a journal of another format is reported as such and not as
  // damaged.
  if (!j.contains("format") || j["format"] != kFormat) {
    why = "it is of a format this game does not know";
    return false;
  }
  // The order within each pair matters: contains() comes first because [] on a non-const object
  // would insert a missing key. Once the whole chain holds, the get calls below meet the types
  // they ask for and cannot throw on a mismatch. The two random states are already written into
  // the header by this test.
  const bool whole =
      j.contains("version") && j["version"].is_string() && j.contains("levels") &&
      j["levels"].is_string() && j.contains("level") && j["level"].is_number_integer() &&
      j.contains("tournament") && j["tournament"].is_boolean() && j.contains("scene") &&
      j["scene"].is_string() && j.contains("rng") && ReadState(j["rng"], header.rng) &&
      j.contains("cosmetic") && ReadState(j["cosmetic"], header.cosmetic) &&
      j.contains("timeScale") && j["timeScale"].is_number_unsigned() &&
      j["timeScale"].get<std::uint64_t>() <= UINT32_MAX && j.contains("prefs") &&
      j["prefs"].is_array();
  if (!whole) {
    why = "its first row is damaged";
    return false;
  }
  header.version = j["version"].get<std::string>();
  header.levels = j["levels"].get<std::string>();
  const auto level = j["level"].get<std::int64_t>();
  if (level < INT32_MIN || level > INT32_MAX) {
    why = "its first row is damaged";
    return false;
  }
  header.level = static_cast<int>(level);
  header.tournament = j["tournament"].get<bool>();
  header.scene = j["scene"].get<std::string>();
  header.timeScale = engine::BitsFloat(j["timeScale"].get<std::uint32_t>());
  if (!IsGameTimeScale(header.timeScale)) {
    why = "its time scale is none the game sets";
    return false;
  }
  for (const json& entry : j["prefs"]) {
    engine::PrefRecord record;
    if (!ReadPref(entry, record)) {
      why = "its first row is damaged";
      return false;
    }
    header.prefs.push_back(std::move(record));
  }
  return true;
}

// The frame count is decimal and the digest hexadecimal: "120 ff" reads as 120 frames and digest
// 255.
bool ReadStamp(const std::string& row, Stamp& stamp) {
  std::vector<std::string_view> words = Words(row);
  return words.size() == 2 && ParseWhole(words[0], stamp.frames) &&
         ParseWhole(words[1], stamp.digest, 16);
}

// One input from the words at `at`, which it moves past.
bool ReadInput(const std::vector<std::string_view>& words, size_t& at, Input& input) {
  // The caller must make sure that `at` is within the words; ReadFrame's loop condition does so.
  const std::string_view letter = words[at++];
  if (letter.size() != 1) return false;
  const char* found = std::find(std::begin(kKindLetters), std::end(kKindLetters), letter[0]);
  if (found == std::end(kKindLetters)) return false;
  input.kind = static_cast<InputKind>(found - std::begin(kKindLetters));
  if (input.kind == InputKind::KeyDown || input.kind == InputKind::KeyUp) {
    if (at >= words.size() || !engine::IsKeyName(words[at])) return false;
    input.key = std::string(words[at++]);
    return true;
  }
  // A pointer input takes four more words: x, y, id and touch. Checking the count first keeps the
  // indexing below inside the vector.
  if (at + 4 > words.size()) return false;
  int touch = 0;
  bool read = ReadFloat(words[at], input.position.x) &&
              ReadFloat(words[at + 1], input.position.y) && ParseWhole(words[at + 2], input.id) &&
              ParseWhole(words[at + 3], touch) && (touch == 0 || touch == 1);
  input.touch = touch == 1;
  at += 4;
  return read;
}

constexpr std::string_view kCheckMark = "=";

// The second word tells the two kinds of row apart: in an input row it is a kind letter, and "="
// is none of them. A row of fewer than two words goes to ReadFrame, which refuses it.
bool IsCheckRow(const std::vector<std::string_view>& words) {
  return words.size() >= 2 && words[1] == kCheckMark;
}

bool ReadCheck(const std::vector<std::string_view>& words, Check& check) {
  return words.size() == 3 && ParseWhole(words[0], check.frame) && check.frame != 0 &&
         ParseWhole(words[2], check.digest, 16);
}

// A row needs at least one input after its frame number. "12 D 3f800000 0 0 1" is frame 12 with
// one 'D' input at x 1, y 0, id 0, touch set. Each ReadInput call moves `at` forward, so the loop
// ends.
bool ReadFrame(const std::vector<std::string_view>& words, FrameInputs& frame) {
  if (words.size() < 2 || !ParseWhole(words[0], frame.frame) || frame.frame == 0) return false;
  for (size_t at = 1; at < words.size();) {
    Input input;
    if (!ReadInput(words, at, input)) return false;
    frame.inputs.push_back(std::move(input));
  }
  return true;
}

}  // namespace

// Feeds the value in byte by byte, lowest first, by shifting, so the result does not depend on the
// machine's byte order. Zero bytes are multiplied in too, so all eight count.
std::uint64_t Mix(std::uint64_t digest, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    digest ^= (value >> (8 * i)) & 0xff;
    digest *= 1099511628211ull;
  }
  return digest;
}

std::string HeaderRow(const Header& header) {
  json prefs = json::array();
  for (const engine::PrefRecord& record : header.prefs)
    prefs.push_back(PrefJson(record));
  json j = {{"format", kFormat},
            {"version", header.version},
            {"levels", header.levels},
            {"level", header.level},
            {"tournament", header.tournament},
            {"scene", header.scene},
            {"rng", StateJson(header.rng)},
            {"cosmetic", StateJson(header.cosmetic)},
            {"timeScale", engine::FloatBits(header.timeScale)},
            {"prefs", std::move(prefs)}};
  // Text that is not valid UTF-8 gets replacement characters, where the default handler would
  // throw. The indent of -1 keeps the header on one line.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string StampRow(const Stamp& stamp) {
  char digest[17];
  auto [end, ec] = std::to_chars(digest, digest + sizeof digest, stamp.digest, 16);
  (void)ec;  // sixteen hex digits always fit
  return std::to_string(stamp.frames) + " " + std::string(digest, end);
}

std::string InputRow(const FrameInputs& frame) {
  std::string row = std::to_string(frame.frame);
  for (const Input& input : frame.inputs) {
    row += ' ';
    row += kKindLetters[static_cast<int>(input.kind)];
    if (input.kind == InputKind::KeyDown || input.kind == InputKind::KeyUp) {
      // The key name must hold no space, or Words would split it into two on reading.
      row += ' ' + input.key;
      continue;
    }
    row += ' ' + Hex(engine::FloatBits(input.position.x)) + ' ' +
           Hex(engine::FloatBits(input.position.y)) + ' ' + std::to_string(input.id) + ' ' +
           (input.touch ? '1' : '0');
  }
  return row;
}

std::string CheckRow(const Check& check) {
  char digest[17];
  auto [end, ec] = std::to_chars(digest, digest + sizeof digest, check.digest, 16);
  (void)ec;  // sixteen hex digits always fit
  return std::to_string(check.frame) + " " + std::string(kCheckMark) + " " +
         std::string(digest, end);
}

// Exact comparison works because 0 and 1 have exact float forms and the scale is stored by its
// bits. NaN equals neither and is refused.
bool IsGameTimeScale(float scale) {
  return scale == GameSpeed::kRunning || scale == GameSpeed::kPaused;
}

std::optional<Journal> Parse(const std::vector<std::string>& rows, std::string& why) {
  // Two rows are enough: a battle without inputs or checks is a valid journal.
  if (rows.size() < kFirstInputRow) {
    why = "it is cut short";
    return std::nullopt;
  }
  Journal journal;
  if (!ReadHeader(rows[kHeaderRow], journal.header, why)) return std::nullopt;
  if (!ReadStamp(rows[kStampRow], journal.stamp)) {
    why = "its second row is damaged";
    return std::nullopt;
  }
  // This bound also keeps the sums below from wrapping, since no frame past stamp.frames + 1 is
  // accepted.
  if (journal.stamp.frames > kLongestBattle) {
    why = "it claims " + std::to_string(journal.stamp.frames) + " frames, more than a battle lasts";
    return std::nullopt;
  }
  // Rows go by frame, and within a frame the inputs before the check. Inputs may reach one frame
  // past the last that ran (handed in as the game was killed); nothing else may.
  std::uint64_t order = 0;
  journal.rowsInEffect = rows.size();
  for (size_t i = kFirstInputRow; i < rows.size(); ++i) {
    const std::vector<std::string_view> words = Words(rows[i]);
    const std::string damaged = "its row " + std::to_string(i + 1) + " is damaged";
    std::uint64_t frame = 0, place = 0;
    if (IsCheckRow(words)) {
      Check check;
      if (!ReadCheck(words, check) || check.frame > journal.stamp.frames) {
        why = damaged;
        return std::nullopt;
      }
      frame = check.frame;
      // Doubling the frame leaves room for two places in each: for frame 60 the inputs get 120 and
      // the check 121, and the inputs of frame 61 follow at 122.
      place = 2 * frame + 1;
      journal.checks.push_back(check);
    } else {
      FrameInputs inputs;
      if (!ReadFrame(words, inputs) || inputs.frame > journal.stamp.frames + 1) {
        why = damaged;
        return std::nullopt;
      }
      frame = inputs.frame;
      place = 2 * frame;
      // Such a row can only be the last: with 100 frames stamped, inputs for frame 101 take place
      // 202, and whatever would come after them is refused. Its index becomes rowsInEffect, and
      // its inputs stay out of the frames.
      if (frame > journal.stamp.frames)
        journal.rowsInEffect = std::min(journal.rowsInEffect, i);
      else
        journal.frames.push_back(std::move(inputs));
    }
    // Equality is refused as well, so a frame has at most one input row and one check.
    if (place <= order) {
      why = damaged;
      return std::nullopt;
    }
    order = place;
  }
  return journal;
}

// Hashes the JSON text of each level in turn, so the order of the levels counts, and so does any
// change to the fields LevelJson writes.
std::string Fingerprint(const LevelSet& levels) {
  std::uint64_t digest = kDigestSeed;
  for (const LevelData& level : levels.levels) {
    const std::string text = LevelJson(level).dump(-1, ' ', false, json::error_handler_t::replace);
    // Unsigned, because a negative char would be widened with its upper bits set and change more
    // than the low byte of the digest.
    for (unsigned char c : text)
      digest = (digest ^ c) * 1099511628211ull;
    // The length marks where a level's text ends, so the same characters divided differently
    // between levels do not feed the digest alike.
    digest = Mix(digest, text.size());
  }
  char hex[17];
  auto [end, ec] = std::to_chars(hex, hex + sizeof hex, digest, 16);
  (void)ec;  // sixteen hex digits always fit
  return std::string(hex, end);
}

}  // namespace JournalRows
