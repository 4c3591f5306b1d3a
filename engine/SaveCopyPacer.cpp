/*
 * Limits how often journal commits trigger a copy: Committed copies at once or holds the commit,
 * and Woken settles a held one when its gap has passed.
 */
#include "engine/SaveCopyPacer.h"

namespace engine {

bool SaveCopyPacer::JournalRowsOnly(const PrefChanges& changes) {
  return changes.written.empty() && changes.removed.empty() && !changes.journalCleared;
}

SaveCopyPacer::Action SaveCopyPacer::Committed(const PrefChanges& changes, double nowMs) {
  // The first commit is copied whatever it holds, so lastCopyMs_ has a value whenever held_ is
  // set.
  if (!JournalRowsOnly(changes) || !lastCopyMs_ || nowMs - *lastCopyMs_ >= kJournalCopyGapMs)
    return CopyNow(nowMs);
  held_ = true;
  if (wakeAsked_) return {};
  return HoldUntilGapEnds(nowMs);
}

SaveCopyPacer::Action SaveCopyPacer::Woken(double nowMs) {
  wakeAsked_ = false;
  if (!held_) return {};
  if (nowMs - *lastCopyMs_ >= kJournalCopyGapMs) return CopyNow(nowMs);
  // A copy since the wake-up was asked for started the gap again.
  return HoldUntilGapEnds(nowMs);
}

void SaveCopyPacer::CopyingAnyway(double nowMs) {
  lastCopyMs_ = nowMs;
  held_ = false;
}

SaveCopyPacer::Action SaveCopyPacer::CopyNow(double nowMs) {
  CopyingAnyway(nowMs);
  return {true, 0};
}

SaveCopyPacer::Action SaveCopyPacer::HoldUntilGapEnds(double nowMs) {
  wakeAsked_ = true;
  // Last copy at 5000, now 5300: wake in 700 ms.
  return {false, *lastCopyMs_ + kJournalCopyGapMs - nowMs};
}

}  // namespace engine
