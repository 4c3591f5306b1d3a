/*
 * Checks the text rows in which a battle's inputs are journalled. The row writers build a small
 * sound journal of header, stamp, inputs and digest checks, and Parse must give the same values
 * back. The other tests each spoil or change part of that journal and look at what Parse keeps, or
 * at the exact reason it gives for refusing. The level set's fingerprint is tested apart from the
 * rows.
 */
#include "level/JournalRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level/LevelSet.h"

namespace {

using engine::EventSystem;
using Kind = EventSystem::InputKind;

// The prefs hold values that a careless round trip loses: a negative zero, the smallest float
// above zero, and a string with quotes and a character outside ASCII.
JournalRows::Header SomeHeader() {
  JournalRows::Header h;
  h.version = "1.0.0";
  h.levels = "abc";
  h.level = 5;
  h.tournament = true;
  h.scene = "Forest";
  h.rng = {1, 2, 3, 0xffffffffu};
  h.cosmetic = {5, 6, 7, 8};
  h.timeScale = 0;
  h.prefs = {{"LastC", 12},
             {"Master", -0.0f},
             {"Tiny", std::numeric_limits<float>::denorm_min()},
             {"Name", std::string("say \"hi\" 🐉")}};
  return h;
}

// Five rows, whose places the damage cases rely on: 0 the header, 1 the stamp of four frames, 2
// the inputs of frame 3, 3 the check of frame 3, 4 the inputs of frame 4. The stamp's digest has
// its top bit set, so reading it as a signed number or through a double would spoil it.
std::vector<std::string> SomeRows() {
  JournalRows::FrameInputs first{
      3,
      {{Kind::Move, {0.1f, 1919.99f}, 0, false, {}}, {Kind::Down, {0.1f, 1919.99f}, 0, true, {}}}};
  JournalRows::FrameInputs second{
      4, {{Kind::KeyDown, {}, 0, false, "Escape"}, {Kind::Up, {-3.5f, 7}, 2, false, {}}}};
  return {JournalRows::HeaderRow(SomeHeader()), JournalRows::StampRow({4, 0xfedcba9876543210ull}),
          JournalRows::InputRow(first), JournalRows::CheckRow({3, 0xabcull}),
          JournalRows::InputRow(second)};
}

TEST(JournalRowsTest, RowsReadBackBitForBit) {
  std::string why;
  auto journal = JournalRows::Parse(SomeRows(), why);
  ASSERT_TRUE(journal) << why;
  const JournalRows::Header& h = journal->header;
  EXPECT_EQ(h.level, 5);
  EXPECT_TRUE(h.tournament);
  EXPECT_EQ(h.scene, "Forest");
  EXPECT_EQ(h.rng, SomeHeader().rng);
  EXPECT_EQ(h.cosmetic, SomeHeader().cosmetic);
  EXPECT_EQ(h.timeScale, 0.0f);
  EXPECT_EQ(h.prefs, SomeHeader().prefs);
  // Negative zero equals zero, so comparing the prefs above cannot tell whether the sign was kept.
  EXPECT_TRUE(std::signbit(std::get<float>(h.prefs[1].value)));
  EXPECT_EQ(journal->stamp.frames, 4u);
  EXPECT_EQ(journal->stamp.digest, 0xfedcba9876543210ull);
  ASSERT_EQ(journal->frames.size(), 2u);
  EXPECT_EQ(journal->frames[0].inputs[0].position.y, 1919.99f);
  EXPECT_TRUE(journal->frames[0].inputs[1].touch);
  EXPECT_EQ(journal->frames[1].inputs[0].key, "Escape");
  EXPECT_EQ(journal->frames[1].inputs[1].id, 2);
  ASSERT_EQ(journal->checks.size(), 1u);
  EXPECT_EQ(journal->checks[0].frame, 3u);
  EXPECT_EQ(journal->checks[0].digest, 0xabcull);
  EXPECT_EQ(journal->rowsInEffect, SomeRows().size());
}

TEST(JournalRowsTest, InputsAfterTheLastFrameNeverTookEffect) {
  std::vector<std::string> rows = SomeRows();
  // The stamp now ends the battle at frame 3, so the inputs of frame 4 fall just after it. They
  // are dropped without an error, and four of the five rows stay in effect.
  rows[JournalRows::kStampRow] = JournalRows::StampRow({3, 0});
  std::string why;
  auto journal = JournalRows::Parse(rows, why);
  ASSERT_TRUE(journal) << why;
  EXPECT_EQ(journal->frames.size(), 1u);
  EXPECT_EQ(journal->rowsInEffect, rows.size() - 1) << "the last row leaves the journal";
}

TEST(JournalRowsTest, DamageIsNamed) {
  struct Case {
    // Counted from 0, while the messages count from 1: a fault put in row 2 is reported as row 3.
    size_t row;
    std::string text;
    std::string why;
  };
  // Each text replaces one row of the sound journal, so frame numbers are judged against the rows
  // left around it. For example, "3 K A" in row 4 is well formed, but row 2 already holds frame 3.
  // The largest 64-bit count is tried because adding one to it would wrap to 0 and could slip past
  // a limit.
  const Case cases[] = {
      {0, "", "its first row is damaged"},
      {0, "{\"format\":" + std::to_string(JournalRows::kFormat + 1) + "}",
       "it is of a format this game does not know"},
      {0, SomeRows()[0].substr(0, 40), "its first row is damaged"},
      {1, "4", "its second row is damaged"},
      {2, "", "its row 3 is damaged"},
      {2, "3 D 0 0 0", "its row 3 is damaged"},
      {2, "3 D 7f800000 0 0 0", "its row 3 is damaged"},  // an endless position
      {2, "3 K Tab", "its row 3 is damaged"},
      {2, "0 K A", "its row 3 is damaged"},
      {4, "3 K A", "its row 5 is damaged"},  // frames must grow
      {3, "2 = 1", "its row 4 is damaged"},  // a check before the inputs it follows
      {3, "3 = zz", "its row 4 is damaged"},
      {3, "5 = 1", "its row 4 is damaged"},  // a check after the last frame
      {4, "6 K A", "its row 5 is damaged"},  // inputs two frames after the last
      {1, "18446744073709551615 0",
       "it claims 18446744073709551615 frames, more than a battle lasts"},
      {1, std::to_string(JournalRows::kLongestBattle + 1) + " 0",
       "it claims " + std::to_string(JournalRows::kLongestBattle + 1) +
           " frames, more than a battle lasts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> rows = SomeRows();
    rows[c.row] = c.text;
    std::string why;
    EXPECT_FALSE(JournalRows::Parse(rows, why));
    EXPECT_EQ(why, c.why);
  }
  std::string why;
  // A header with no stamp after it, which is told apart from a stamp that is there but damaged.
  EXPECT_FALSE(JournalRows::Parse({SomeRows()[0]}, why));
  EXPECT_EQ(why, "it is cut short");
}

// Only running and paused: anything else (a speed the game never sets, NaN, an endless or
// huge scale) would run the clock where no battle ever went.
TEST(JournalRowsTest, OnlyTheTimeScalesTheGameSetsAreRead) {
  for (float scale : {0.0f, 1.0f, 0.5f, 2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity(), 1.7e38f}) {
    SCOPED_TRACE(scale);
    JournalRows::Header header = SomeHeader();
    header.timeScale = scale;
    std::vector<std::string> rows = SomeRows();
    rows[JournalRows::kHeaderRow] = JournalRows::HeaderRow(header);
    std::string why;
    const bool read = JournalRows::Parse(rows, why).has_value();
    // NaN equals neither 0 nor 1, so this expects it to be refused along with the other scales.
    EXPECT_EQ(read, scale == 0 || scale == 1) << why;
    if (!read) {
      EXPECT_EQ(why, "its time scale is none the game sets");
    }
  }
}

TEST(JournalRowsTest, TheFingerprintFollowsEveryLevel) {
  LevelSet set;
  set.levels.resize(2);
  set.levels[0].Index = 1;
  set.levels[1].Index = 2;
  const std::string before = JournalRows::Fingerprint(set);
  EXPECT_EQ(JournalRows::Fingerprint(set), before);
  // The last level is changed, not the first, so a fingerprint that stopped after one level would
  // be caught. The equal pair above shows that the difference comes from this change alone.
  set.levels[1].MaxTurns += 1;
  EXPECT_NE(JournalRows::Fingerprint(set), before);
}

}  // namespace
