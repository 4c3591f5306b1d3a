#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/Autoplay.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "level/BattleJournal.h"
#include "level/JournalRows.h"

namespace {

struct Recorded {
  const char* what;
  int level;
  std::uint64_t seed;
  bool tournament;
  // The journal's stamp of the battle's last frame: the frames played, then the digest of the
  // random state, the moves left, the healths and the tile codes.
  const char* stamp;
};

// The battles a journal must replay bit for bit, each as `--headless --autoplay` plays it.
//
// A row that fails plays differently than when it was recorded. If that is meant:
// - a rule or the game's data changed: a journal written by the game as it was would now replay
//   astray, so raise the VERSION in the top CMakeLists.txt (a journal of another version is
//   dropped at once, not replayed) and record the stamps the failures print;
// - only the bot changed: a journal replays the player's inputs, not the bot, so record the
//   stamps and leave the version.
// If it is not meant, something made a battle depend on more than its seed and its inputs.
constexpr Recorded kBattles[] = {
    // Seed 2 plays five moves of the lesson; with seed 1 the bot wins in the pause after step 1.
    {"the lesson", 1, 2, false, "1156 1a89a0cebbec0257"},
    {"keys", 8, 1, false, "3830 ff2e5b51e657c7fe"},
    {"time bombs", 12, 1, false, "4892 9a14ec5676abdb63"},
    {"a boss", 10, 1, false, "1414 7e47a3092f416e10"},
    {"a tournament", 20, 1, true, "5182 7f269d4de12b3eb"},
};

TEST(DeterminismTest, RecordedBattlesEndOnTheirRecordedStamps) {
  engine::Faults faults;
  const GameData data = LoadGameData(AssetDir(), std::nullopt, faults);
  ASSERT_TRUE(faults.Empty()) << faults.Lines().front();
  for (const Recorded& battle : kBattles) {
    SCOPED_TRACE(battle.what);
    AutoplayPlan plan;
    plan.tournament = battle.tournament;
    std::vector<std::string> notices;
    std::string error, stamp;
    // The stamp row is rewritten every frame and cleared with the journal as the battle ends.
    const auto watch = [&stamp](engine::Engine& game) {
      const BattleJournal& journal = *BattleJournal::Of(game);
      game.AddEndOfFrameHook(journal, [&game, &stamp] {
        const std::vector<std::string>& rows = game.Prefs().JournalRows();
        if (rows.size() > JournalRows::kStampRow) stamp = rows[JournalRows::kStampRow];
      });
    };
    const Bot::Result result =
        PlayAutoplayRun(data, plan, battle.level, battle.seed, notices, error, watch);
    ASSERT_EQ(error, "");
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(stamp, battle.stamp)
        << "plays differently now; if that is meant, read the comment above kBattles. As it "
           "plays now: {\""
        << battle.what << "\", " << battle.level << ", " << battle.seed << ", "
        << (battle.tournament ? "true" : "false") << ", \"" << stamp << "\"},";
  }
}

}  // namespace
