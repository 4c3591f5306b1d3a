/*
 * Checks the play record kept in the preferences: the Count functions add wins, other endings and
 * chains, and Read gathers the stored values into one Summary. Each test has its own PlayerPrefs,
 * so figures start from nothing and build up from step to step within the test. The summary's
 * lists for levels start at index 0, which puts level 5 at index 4.
 */
#include "progression/Record.h"

#include <gtest/gtest.h>

#include "engine/PlayerPrefs.h"
#include "level/LevelData.h"
#include "progression/SaveKeys.h"

namespace {

using engine::PlayerPrefs;

TEST(RecordTest, WinsCountTheirStarsAndKeepTheFewestMoves) {
  PlayerPrefs prefs;
  struct Win {
    int moves, stars, fewest;
  };
  int battles = 0, stars = 0;
  // The second win takes more moves and leaves the 9 standing; the third lowers it to 7.
  for (Win w : {Win{9, 2, 9}, Win{12, 1, 9}, Win{7, 3, 7}}) {
    Record::CountWin(prefs, 5, w.stars, w.moves);
    Record::Summary s = Record::Read(prefs, Levels::kLast);
    EXPECT_EQ(s.fewestMoves[4], w.fewest) << w.moves;
    EXPECT_EQ(s.battles, ++battles);
    EXPECT_EQ(s.starsEarned, stars += w.stars);
  }
  Record::Summary s = Record::Read(prefs, Levels::kLast);
  EXPECT_EQ(s.won, 3);
  EXPECT_EQ(s.lost, 0);
  EXPECT_EQ(s.fewestMoves[3], 0) << "a level never won has no fewest moves";
}

TEST(RecordTest, EndsWithoutAWinCountAFallAsALossAndATournamentByItsBest) {
  PlayerPrefs prefs;
  struct End {
    bool fell, tournament;
    int score;
    int battles, lost, best;
  };
  // The third case is both a fall and a tournament: it adds a loss, while its score of 400 leaves
  // the best at 900.
  for (End e : {End{true, false, 0, 1, 1, 0}, End{false, true, 900, 2, 1, 900},
                End{true, true, 400, 3, 2, 900}, End{false, true, 1200, 4, 2, 1200}}) {
    Record::CountEnd(prefs, e.fell, e.tournament, e.score);
    Record::Summary s = Record::Read(prefs, Levels::kLast);
    EXPECT_EQ(s.battles, e.battles);
    EXPECT_EQ(s.lost, e.lost);
    EXPECT_EQ(s.tournamentBest, e.best);
    EXPECT_EQ(s.won, 0);
  }
}

TEST(RecordTest, TheLongestChainOnlyRises) {
  PlayerPrefs prefs;
  for (int tiles : {3, 7, 4, 7, 5})
    Record::CountChain(prefs, tiles);
  EXPECT_EQ(Record::Read(prefs, Levels::kLast).longestChain, 7);
}

// An edited or damaged save never shows a negative figure nor more than three stars a level.
TEST(RecordTest, ValuesOutOfTheirRangeReadAsNone) {
  PlayerPrefs prefs;
  prefs.SetInt(SaveKeys::RecordBattles, -3);
  prefs.SetInt(SaveKeys::RecordSeconds, -60);
  prefs.SetInt(SaveKeys::RecordMoves(2), -1);
  prefs.SetInt(SaveKeys::LevelStars(1), 9);
  prefs.SetInt(SaveKeys::RecordStars, 2147483647);
  // The win is counted on top of the damaged values: battles go from -3, read as 0, to 1, and the
  // stored -1 moves do not pass for a better result than 4.
  Record::CountWin(prefs, 2, 3, 4);
  Record::Summary s = Record::Read(prefs, Levels::kLast);
  EXPECT_EQ(s.battles, 1);
  EXPECT_EQ(s.secondsPlayed, 0);
  EXPECT_EQ(s.fewestMoves[1], 4);
  EXPECT_EQ(s.stars[0], 3);
  EXPECT_EQ(s.starsEarned, 2147483647) << "the count stops at its top instead of wrapping";
}

TEST(RecordTest, TimeReadsInItsLargestUnits) {
  struct Case {
    int seconds;
    const char* text;
  };
  // 754 is 12 x 60 + 34. From an hour on the seconds are dropped: 11225 is 3 h, 7 min and 5 s, and
  // the 5 s are not shown.
  for (Case c : {Case{0, "0 s"}, Case{59, "59 s"}, Case{60, "1 min 00 s"}, Case{754, "12 min 34 s"},
                 Case{3600, "1 h 00 min"}, Case{11225, "3 h 07 min"}, Case{-5, "0 s"}})
    EXPECT_EQ(Record::DurationText(c.seconds), c.text) << c.seconds;
}

}  // namespace
