/*
 * Simulates a page that commits preference changes over time and checks when SaveCopyPacer tells
 * it to copy the save. Page carries out the returned actions: it notes copies and holds the timer,
 * and time is a plain number in milliseconds, so nothing really waits. Commits of journal rows
 * alone may be held until the gap has passed; other commits are copied at once and take the held
 * ones along.
 */
#include "engine/SaveCopyPacer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;

constexpr double kGap = SaveCopyPacer::kJournalCopyGapMs;
constexpr double kFrameMs = 1000.0 / 60;

const PrefRecord kCoins{"Coin", 5};
const JournalRow kStamp{1, "frame"};
const std::string kGone = "Gone";
const PrefChanges kJournalFrame{{}, {}, false, {&kStamp, 1}};
const PrefChanges kPurchase{{&kCoins, 1}, {}, false, {&kStamp, 1}};

// The page around the pacer: it copies when told and keeps the one timer the pacer asks for.
struct Page {
  SaveCopyPacer pacer;
  std::vector<double> copies;
  std::optional<double> wakeAt;

  void Act(SaveCopyPacer::Action action, double now) {
    if (action.copy) copies.push_back(now);
    if (action.wakeInMs > 0) {
      // The pacer must not ask for a timer while one is pending, since the page has room for one.
      EXPECT_FALSE(wakeAt) << "a second timer at " << now;
      wakeAt = now + action.wakeInMs;
    }
  }
  void RunTimersTo(double now) {
    if (!wakeAt || *wakeAt > now) return;
    double at = *wakeAt;
    // Cleared before the pacer is woken, because Act would otherwise take a new request for a
    // second timer.
    wakeAt.reset();
    // The wake is reported at its due time, not at the later moment the test asks about, so copies
    // carry the time a real timer would give.
    Act(pacer.Woken(at), at);
  }
  void Commit(const PrefChanges& changes, double now) {
    // A timer due before this commit has to fire first, or the pacer would see events out of
    // order.
    RunTimersTo(now);
    Act(pacer.Committed(changes, now), now);
  }
};

TEST(SaveCopyPacerTest, OnlyCommitsOfNothingButJournalRowsWait) {
  const PrefChanges removal{{}, {&kGone, 1}, false, {}};
  const PrefChanges newBattle{{}, {}, true, {&kStamp, 1}};
  EXPECT_TRUE(SaveCopyPacer::JournalRowsOnly(kJournalFrame));
  for (const PrefChanges* lasting : {&kPurchase, &removal, &newBattle}) {
    EXPECT_FALSE(SaveCopyPacer::JournalRowsOnly(*lasting));
    Page page;
    // The first copy starts the gap, so the commit one frame later falls inside it.
    page.Commit(kJournalFrame, 0);
    page.Commit(*lasting, kFrameMs);
    EXPECT_THAT(page.copies, ElementsAre(0, kFrameMs)) << "copied at once, gap or not";
  }
}

// A battle commits every frame: copies come a gap apart, and no commit waits longer than a gap.
TEST(SaveCopyPacerTest, ABattleIsCopiedOncePerGapAndItsLastFrameAfterIt) {
  Page page;
  std::vector<double> commits;
  for (int frame = 0; frame < 180; ++frame) {
    commits.push_back(frame * kFrameMs);
    page.Commit(kJournalFrame, commits.back());
  }
  // The last commit comes at about 2983 ms; going far ahead lets the timer holding it fire.
  page.RunTimersTo(1e9);

  ASSERT_EQ(page.copies.size(), 4u) << "three seconds of frames";
  for (std::size_t i = 1; i < page.copies.size(); ++i)
    EXPECT_GE(page.copies[i] - page.copies[i - 1], kGap);
  for (double commit : commits) {
    // Finds the first copy at or after the commit, which is the one that contains it. The copy
    // times are ascending, as the search needs.
    auto copy = std::lower_bound(page.copies.begin(), page.copies.end(), commit);
    ASSERT_NE(copy, page.copies.end()) << "the commit at " << commit << " is never copied";
    EXPECT_LE(*copy - commit, kGap);
  }
  EXPECT_FALSE(page.wakeAt);
}

TEST(SaveCopyPacerTest, ACopyForAnotherReasonTakesWhatWasHeldWithIt) {
  SCOPED_TRACE("a purchase in the middle of the battle");
  Page page;
  page.Commit(kJournalFrame, 0);
  page.Commit(kJournalFrame, 100);
  page.Commit(kPurchase, 400);
  page.RunTimersTo(kGap);
  EXPECT_THAT(page.copies, ElementsAre(0, 400)) << "the timer finds nothing held";
  page.Commit(kJournalFrame, 500);
  page.RunTimersTo(1e9);
  EXPECT_THAT(page.copies, ElementsAre(0, 400, 400 + kGap)) << "the gap counts from the purchase";

  SCOPED_TRACE("the page is hidden");
  Page hidden;
  hidden.Commit(kJournalFrame, 0);
  hidden.Commit(kJournalFrame, 100);
  // The page copies by its own decision here and so notes nothing itself. The pacer must count the
  // row from 100 as copied and make no copy when its timer fires.
  hidden.pacer.CopyingAnyway(200);
  hidden.RunTimersTo(1e9);
  EXPECT_THAT(hidden.copies, ElementsAre(0));
  EXPECT_FALSE(hidden.wakeAt);
}

}  // namespace
}  // namespace engine
