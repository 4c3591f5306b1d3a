/*
 * Runs callbacks and resumes routines when their game time comes. Both wait as entries in one heap
 * with the earliest due in front; a routine's entry holds only its id, and routines_ owns the
 * coroutine itself. RunDue takes due entries off the heap, and a routine that waits again puts a
 * new entry on it through ResumeAfter or ResumeNextFrame. Each entry also carries the first frame
 * it may run in.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cassert>

namespace engine {

Scheduler::~Scheduler() {
  Clear();
}

// Entries put back by RunDue get new sequence numbers too, in the order they were popped.
void Scheduler::Push(Entry e) {
  e.seq = nextSeq_++;
  queue_.push_back(std::move(e));
  std::push_heap(queue_.begin(), queue_.end(), Later{});
}

Scheduler::Entry Scheduler::Pop() {
  std::pop_heap(queue_.begin(), queue_.end(), Later{});
  Entry e = std::move(queue_.back());
  queue_.pop_back();
  return e;
}

void Scheduler::Call(std::shared_ptr<LifeToken> owner, std::function<void()> fn, double delay) {
  Entry e;
  e.due = clock_.Now() + std::max<Ticks>(0, SecondsToTicks(delay));
  // Even with a zero or negative delay the call waits for the next frame, so it cannot run in the
  // pass that scheduled it.
  e.minFrame = clock_.FrameCount() + 1;
  e.owner = std::move(owner);
  e.call = std::make_shared<std::function<void()>>(std::move(fn));
  Push(std::move(e));
}

void Scheduler::Repeat(std::shared_ptr<LifeToken> owner, std::function<void()> fn, double first,
                       double interval) {
  Entry e;
  e.due = clock_.Now() + std::max<Ticks>(0, SecondsToTicks(first));
  e.minFrame = clock_.FrameCount() + 1;
  // At least one tick, because RunDue takes an interval of zero for a single call.
  e.interval = std::max<Ticks>(1, SecondsToTicks(interval));
  e.owner = std::move(owner);
  e.call = std::make_shared<std::function<void()>>(std::move(fn));
  Push(std::move(e));
}

void Scheduler::Start(std::shared_ptr<LifeToken> owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  std::uint64_t id = nextRoutine_++;
  // Set before the first resume, since the routine's first wait reads both. Resume then runs the
  // body at once up to that wait.
  h.promise().scheduler = this;
  h.promise().id = id;
  routines_.emplace(id, RoutineRecord{h, std::move(owner)});
  Resume(id);
}

void Scheduler::ResumeAfter(std::uint64_t routine, double seconds) {
  Entry e;
  e.due = clock_.Now() + std::max<Ticks>(0, SecondsToTicks(seconds));
  e.minFrame = clock_.FrameCount() + 1;
  e.routine = routine;
  Push(std::move(e));
}

void Scheduler::ResumeNextFrame(std::uint64_t routine) {
  Entry e;
  // One tick later, so a new frame in which game time stands still does not resume it.
  e.due = clock_.Now() + 1;
  e.minFrame = clock_.FrameCount() + 1;
  e.routine = routine;
  Push(std::move(e));
}

void Scheduler::Resume(std::uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  if (!it->second.owner || !it->second.owner->alive) {
    Destroy(id);
    return;
  }
  // Copied out, as the routine may start others while it runs and so change the map.
  Routine::Handle h = it->second.handle;
  h.resume();
  if (h.done()) Destroy(id);
}

void Scheduler::Destroy(std::uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  Routine::Handle h = it->second.handle;
  // Erased first, so anything that looks up the id while the coroutine's locals are destroyed
  // finds it gone.
  routines_.erase(it);
  h.destroy();
}

void Scheduler::RunDue() {
  const Ticks now = clock_.Now();
  const std::uint64_t frame = clock_.FrameCount();
  std::vector<Entry> notYet;
  while (!queue_.empty() && queue_.front().due <= now) {
    Entry e = Pop();
    if (e.minFrame > frame) {
      // Held outside the heap until the loop ends; pushed back now, it would be popped again
      // without end.
      notYet.push_back(std::move(e));
      continue;
    }
    if (e.routine != 0) {
      Resume(e.routine);
      continue;
    }
    if (!e.owner || !e.owner->alive) continue;
    auto call = e.call;  // the call may schedule more; keep it alive through the run
    (*call)();
    // Checked again, as the call may have removed its owner. Counting from the old due time
    // catches up on missed runs: due 100, interval 10 and now 125 runs at 100, 110 and 120, then
    // waits for 130.
    if (e.interval > 0 && e.owner->alive) {
      e.due += e.interval;
      e.minFrame = frame;
      Push(std::move(e));
    }
  }
  for (Entry& e : notYet)
    Push(std::move(e));
}

void Scheduler::Purge() {
  // Collected first, because Destroy erases from the map being walked.
  std::vector<std::uint64_t> dead;
  for (auto& [id, rec] : routines_) {
    if (!rec.owner || !rec.owner->alive) dead.push_back(id);
  }
  for (std::uint64_t id : dead)
    Destroy(id);
  // Comes after the routines are destroyed, so their waiting entries go too. Removal breaks the
  // heap order, which is then rebuilt.
  std::erase_if(queue_, [this](const Entry& e) {
    return e.routine ? !routines_.contains(e.routine) : (!e.owner || !e.owner->alive);
  });
  std::make_heap(queue_.begin(), queue_.end(), Later{});
}

void Scheduler::Clear() {
  for (auto& [id, rec] : routines_)
    rec.handle.destroy();
  routines_.clear();
  queue_.clear();
}

void Wait::await_suspend(Routine::Handle h) const {
  assert(h.promise().scheduler);
  h.promise().scheduler->ResumeAfter(h.promise().id, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  assert(h.promise().scheduler);
  h.promise().scheduler->ResumeNextFrame(h.promise().id);
}

// The callback is a by-value parameter, so it lives in the coroutine and outlasts the wait.
Routine WaitThenRun(double seconds, std::function<void()> callback) {
  co_await Wait{seconds};
  if (callback) callback();
}

}  // namespace engine
