#pragma once

#include <optional>

#include "engine/PlayerPrefs.h"

namespace engine {

// Decides when a save kept in memory is copied out to lasting storage (a browser page's), where
// every copy moves the whole file. A battle's journal commits on every frame; copying each of
// those would spend every frame on the copy, so commits that only move the journal on are
// copied at most once per kJournalCopyGapMs: a closed or crashed page loses at most that
// stretch of battle, which the resume offer plays again. Any other commit (a purchase, a win, a
// setting) is copied at once. Times are the caller's clock in milliseconds.
class SaveCopyPacer {
 public:
  static constexpr double kJournalCopyGapMs = 1000;

  // What the caller does now: copy, and, when wakeInMs > 0, call Woken() that much later.
  struct Action {
    bool copy = false;
    double wakeInMs = 0;
  };

  // Commits that wrote nothing but the journal's rows.
  static bool JournalRowsOnly(const PrefChanges& changes);

  Action Committed(const PrefChanges& changes, double nowMs);
  Action Woken(double nowMs);
  // The caller copies for its own reason (the page is hidden): nothing is held back any more.
  void CopyingAnyway(double nowMs);

 private:
  Action CopyNow(double nowMs);
  Action HoldUntilGapEnds(double nowMs);

  std::optional<double> lastCopyMs_;
  bool held_ = false;       // a journal commit is not copied yet
  bool wakeAsked_ = false;  // one wake-up at a time is enough
};

}  // namespace engine
