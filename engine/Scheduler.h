#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

// Timed calls and routine resumptions share this one queue and one order: by due time, then by
// the order in which they were scheduled. Nothing scheduled runs in the frame that scheduled it,
// except that a repeating call catches up within a frame so that it keeps its rhythm.
class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Call(std::shared_ptr<LifeToken> owner, std::function<void()> fn, double delay);
  void Repeat(std::shared_ptr<LifeToken> owner, std::function<void()> fn, double first,
              double interval);
  // Runs the routine at once up to its first wait; it then belongs to the owner.
  void Start(std::shared_ptr<LifeToken> owner, Routine routine);

  void ResumeAfter(std::uint64_t routine, double seconds);
  void ResumeNextFrame(std::uint64_t routine);

  void RunDue();
  // Ends every routine whose owner is gone; its suspended frame is destroyed.
  void Purge();
  void Clear();

  // Due time of the earliest timed call or routine resumption; nothing when none is pending.
  std::optional<Ticks> NextDue() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.front().due;  // the heap keeps the earliest first
  }
  std::size_t PendingCount() const { return queue_.size(); }
  std::size_t RoutineCount() const { return routines_.size(); }

 private:
  struct Entry {
    Ticks due = 0;
    std::uint64_t seq = 0;
    std::uint64_t minFrame = 0;
    std::uint64_t routine = 0;  // 0 for a timed call
    Ticks interval = 0;         // above 0 for a repeating call
    std::shared_ptr<LifeToken> owner;
    std::shared_ptr<std::function<void()>> call;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct RoutineRecord {
    Routine::Handle handle;
    std::shared_ptr<LifeToken> owner;
  };

  void Push(Entry e);
  Entry Pop();
  void Resume(std::uint64_t id);
  void Destroy(std::uint64_t id);

  const Clock& clock_;
  std::vector<Entry> queue_;
  std::unordered_map<std::uint64_t, RoutineRecord> routines_;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t nextRoutine_ = 1;
};

}  // namespace engine
