/*
 * Runs timed changes of position, scale, rotation and colour on game objects. The manager's
 * factory methods wrap a getter, a setter and an end value in a tween, or build a path tween, and
 * append it to one list. Once a frame the manager turns the frame time into ticks and hands them
 * to each tween, which uses up its delay, reads its start value, maps elapsed ticks to eased
 * progress and applies that. Ending a tween only marks it; the list is swept at the end of the
 * manager's Advance, so a callback can kill or create tweens while the list is being walked.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::OutBounce: {
      // Four falling arcs, each bounce a quarter of the height of the one before.
      constexpr float n = 7.5625f, d = 2.75f;
      // n is d squared, so neighbouring arcs meet at 1: at t = 2/d the second arc gives 7.5625 *
      // (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75.
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
      }
      if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
      }
      // The last arc reaches 1 only up to float rounding, so the end is returned exactly.
      if (t >= 1) return 1;
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

// Tween ----------------------------------------------------------------------------------------

Tween::Tween(GameObject* target, std::shared_ptr<LifeToken> token, float duration)
    : target_(target),
      token_(std::move(token)),
      duration_(std::max<Ticks>(0, SecondsToTicks(duration))) {}

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetLoops(int legs, LoopType type) {
  // Any negative count means endless and 0 becomes 1, so legs_ is never 0; ProgressAt relies on
  // that when it steps back to leg legs_ - 1.
  legs_ = legs < 0 ? -1 : std::max(1, legs);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Once the tween has started the delay is spent, and a later call changes nothing.
  if (!started_) delay_ = std::max<Ticks>(0, SecondsToTicks(seconds));
  return *this;
}

Tween& Tween::OnComplete(const Lifetime& owner, std::function<void()> fn) {
  onComplete_ = OwnedCallback(owner, std::move(fn));
  return *this;
}

// Ends the tween without calling onComplete_. With `complete`, an endless tween jumps to the end
// of a single leg, and a Yoyo with an even count lands on its start value.
void Tween::Kill(bool complete) {
  if (finished_) return;
  if (complete && TargetAlive()) {
    // Apply needs what Begin prepares: the start value, or the points of a path.
    if (!started_) Begin();
    started_ = true;
    Apply(ProgressAt(legs_ < 0 ? duration_ : duration_ * legs_));
  }
  Finish();
}

// The object itself lives on until the manager's sweep, because Finish may run inside the
// manager's loop over it.
void Tween::Finish() {
  finished_ = true;
  InvalidateReferences();
}

GameObject* Tween::Target() const {
  return TargetAlive() ? target_ : nullptr;
}

long long Tween::CompletedLegs() const {
  // Without a duration there is nothing to divide by: no leg counts until the tween is over, then
  // all of them do, and an endless one counts as 1.
  if (duration_ <= 0) return finished_ ? std::max<long long>(legs_, 1) : 0;
  long long legs = elapsed_ / duration_;
  // A long frame can carry elapsed_ past the end: 350 ticks at 100 per leg make 3, capped to 2 for
  // a tween of two legs.
  return legs_ < 0 ? legs : std::min(legs, legs_);
}

float Tween::ProgressAt(Ticks elapsed) const {
  // A tween without duration shows its final state at once, which is the start value for a Yoyo
  // with an even count.
  if (duration_ <= 0) return legs_ > 0 && loopType_ == LoopType::Yoyo && legs_ % 2 == 0 ? 0 : 1;
  long long leg = elapsed / duration_;
  Ticks into = elapsed % duration_;
  bool over = legs_ >= 0 && leg >= legs_;
  // Past the end, the last leg is held at its full length. With 100 ticks per leg, two Yoyo legs
  // and 230 elapsed, leg 2 becomes leg 1 with 100 ticks in, and the result is 1 - 1 = 0.
  if (over) {
    leg = legs_ - 1;
    into = duration_;
  }
  float t = static_cast<float>(static_cast<double>(into) / static_cast<double>(duration_));
  // A leg boundary shows the end of the leg before it, so a finished leg reads exactly.
  if (into == 0 && leg > 0) {
    // At 100 elapsed of 100 per leg, leg 1 with 0 ticks in becomes leg 0 at t = 1; a Restart loop
    // would otherwise show its start value here.
    --leg;
    t = 1;
  }
  float eased = t >= 1 ? 1.0f : Evaluate(ease_, t);
  // The mirror is taken after easing, so a backward leg with OutQuad also moves fastest at first:
  // at t = 0.5 it shows 1 - 0.75 = 0.25.
  bool backwards = loopType_ == LoopType::Yoyo && leg % 2 == 1;
  return backwards ? 1 - eased : eased;
}

bool Tween::Advance(Ticks ticks) {
  if (finished_) return false;
  // Checked before Begin and Apply, since both reach the target through raw pointers.
  if (!TargetAlive()) {
    Finish();
    return false;
  }
  if (!started_) {
    delay_ -= ticks;
    if (delay_ > 0) return true;
    // Time beyond the delay counts towards the first leg: 30 ticks of delay and a step of 50 leave
    // 20.
    ticks = -delay_;
    delay_ = 0;
    started_ = true;
    Begin();
  }
  elapsed_ += ticks;
  bool done = legs_ >= 0 && elapsed_ >= duration_ * legs_;
  Apply(ProgressAt(elapsed_));
  if (!done) return true;
  // The callback is moved out and run after Finish, so code inside it finds this tween already
  // inactive and killing the target's tweens passes over it.
  auto callback = std::move(onComplete_);
  Finish();
  callback();
  return false;
}

// Kinds of tween -------------------------------------------------------------------------------

namespace {

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

// A tween of one value of type V, blended by `mix`; from_ means nothing until Begin has run.
template <class V, class Mix>
class ValueTween : public Tween {
 public:
  ValueTween(GameObject* target, std::shared_ptr<LifeToken> token, float duration,
             std::function<V()> get, std::function<void(V)> set, V to, Mix mix)
      : Tween(target, std::move(token), duration),
        get_(std::move(get)),
        set_(std::move(set)),
        to_(to),
        mix_(mix) {}

 protected:
  void Begin() override { from_ = get_(); }
  // Both ends are set as stored, not blended, so a finished tween leaves exactly `to_` without
  // rounding error.
  void Apply(float p) override { set_(p >= 1 ? to_ : p <= 0 ? from_ : mix_(from_, to_, p)); }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V from_{}, to_;
  Mix mix_;
};

// Callers name V and leave Mix to be deduced from the blending function.
template <class V, class Mix>
std::unique_ptr<Tween> MakeValue(GameObject& target, std::shared_ptr<LifeToken> token,
                                 float duration, std::function<V()> get, std::function<void(V)> set,
                                 V to, Mix mix) {
  return std::make_unique<ValueTween<V, Mix>>(&target, std::move(token), duration, std::move(get),
                                              std::move(set), to, mix);
}

// Catmull-Rom through the points, walked at an even speed by a table of sampled lengths.
class PathTween : public Tween {
 public:
  PathTween(GameObject& target, float duration, std::vector<Vec3> points)
      : Tween(&target, target.Token(), duration), object_(&target), given_(std::move(points)) {}

 protected:
  void Begin() override;
  void Apply(float p) override;

 private:
  // Samples per segment; entry i of lengths_ therefore belongs to segment i / kSamples, which
  // Apply uses to find its way back.
  static constexpr int kSamples = 16;
  Vec3 PointOn(size_t segment, float t) const;

  GameObject* object_;
  std::vector<Vec3> given_;
  std::vector<Vec3> points_;
  std::vector<float> lengths_;  // cumulative, one per sample after the start
};

void PathTween::Begin() {
  points_.assign(1, object_->localPosition);
  // Points within about 1e-6 of the one before are dropped, as the squared distance is compared.
  for (const Vec3& p : given_)
    if ((p - points_.back()).SqrMagnitude() > 1e-12f) points_.push_back(p);
  lengths_.clear();
  float total = 0;
  Vec3 last = points_.front();
  for (size_t s = 0; s + 1 < points_.size(); ++s) {
    for (int i = 1; i <= kSamples; ++i) {
      Vec3 p = PointOn(s, static_cast<float>(i) / kSamples);
      // Lengths are straight chords between samples, so the even speed is a close approximation.
      total += Vec3::Distance(last, p);
      lengths_.push_back(total);
      last = p;
    }
  }
}

// Runs from points_[segment] at t = 0 to the next point at t = 1, so segment + 1 must be a valid
// index.
Vec3 PathTween::PointOn(size_t segment, float t) const {
  size_t n = points_.size();
  Vec3 p1 = points_[segment], p2 = points_[segment + 1];
  // Ends are extended by reflection so the curve leaves and meets them smoothly.
  Vec3 p0 = segment > 0 ? points_[segment - 1] : p1 * 2 - p2;
  // With only two points, both reflections together reduce the curve to a straight line.
  Vec3 p3 = segment + 2 < n ? points_[segment + 2] : p2 * 2 - p1;
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
          (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
         0.5f;
}

void PathTween::Apply(float p) {
  // The size test comes first because lengths_ is empty when there is only the start point.
  if (points_.size() < 2 || lengths_.back() <= 0 || p >= 1) {
    object_->localPosition = points_.back();
    return;
  }
  float want = std::max(0.0f, p) * lengths_.back();
  // As p is below 1, `want` does not exceed the last length and the search finds an entry.
  size_t i = std::lower_bound(lengths_.begin(), lengths_.end(), want) - lengths_.begin();
  float before = i == 0 ? 0 : lengths_[i - 1];
  float span = lengths_[i] - before;
  float within = span > 0 ? (want - before) / span : 0;
  size_t segment = i / kSamples;
  // Entry i covers the stretch that ends at its sample: i = 20 and within = 0.5 give segment 1 and
  // t = 4.5 / 16 = 0.28125.
  float t = (static_cast<float>(i % kSamples) + within) / kSamples;
  object_->localPosition = PointOn(segment, t);
}

}  // namespace

// Manager --------------------------------------------------------------------------------------

TweenManager::TweenManager(Engine& engine) : engine_(engine) {}
TweenManager::~TweenManager() = default;

Tween& TweenManager::Add(std::unique_ptr<Tween> tween) {
  tween->createdFrame_ = engine_.GameClock().FrameCount();
  tweens_.push_back(std::move(tween));
  return *tweens_.back();
}

void TweenManager::Advance(float dt) {
  const std::uint64_t frame = engine_.GameClock().FrameCount();
  const Ticks ticks = std::max<Ticks>(0, SecondsToTicks(dt));
  // Tweens made by a completion callback join the list and wait for the next frame.
  const size_t count = tweens_.size();
  // Walks by index because a callback may append and reallocate the list; the tweens stay put
  // behind their pointers.
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    // A tween made this frame gets 0 ticks, yet without a delay it still reads and applies its
    // start value.
    t.Advance(t.createdFrame_ == frame ? 0 : ticks);
  }
  // Killed tweens leave here too, so Running() counts them until this sweep.
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->finished_; });
}

Tween& TweenManager::Move(GameObject& o, Vec3 to, float duration) {
  GameObject* p = &o;
  return Add(MakeValue<Vec3>(
      o, o.Token(), duration, [p] { return p->Position(); }, [p](Vec3 v) { p->SetPosition(v); }, to,
      LerpUnclamped));
}

Tween& TweenManager::MoveLocal(GameObject& o, Vec3 to, float duration) {
  GameObject* p = &o;
  return Add(MakeValue<Vec3>(
      o, o.Token(), duration, [p] { return p->localPosition; },
      [p](Vec3 v) { p->localPosition = v; }, to, LerpUnclamped));
}

Tween& TweenManager::Scale(GameObject& o, Vec3 to, float duration) {
  GameObject* p = &o;
  return Add(MakeValue<Vec3>(
      o, o.Token(), duration, [p] { return p->localScale; }, [p](Vec3 v) { p->localScale = v; }, to,
      LerpUnclamped));
}

Tween& TweenManager::Scale(GameObject& o, float to, float duration) {
  return Scale(o, Vec3{to, to, to}, duration);
}

Tween& TweenManager::Rotate(GameObject& o, Quat to, float duration) {
  GameObject* p = &o;
  return Add(MakeValue<Quat>(
      o, o.Token(), duration, [p] { return p->Rotation(); }, [p](Quat q) { p->SetRotation(q); },
      Quat::Normalize(to), Quat::Slerp));
}

Tween& TweenManager::RotateLocal(GameObject& o, Quat to, float duration) {
  GameObject* p = &o;
  return Add(MakeValue<Quat>(
      o, o.Token(), duration, [p] { return p->localRotation; },
      [p](Quat q) { p->localRotation = q; }, Quat::Normalize(to), Quat::Slerp));
}

Tween& TweenManager::MoveLocalPath(GameObject& o, std::vector<Vec3> points, float duration) {
  return Add(std::make_unique<PathTween>(o, duration, std::move(points)));
}

// The component's token ends the tween when the component goes, while the target is its game
// object, so Kill on that object finds colour tweens as well.
Tween& TweenManager::AddColor(Component& c, std::function<Color()> get,
                              std::function<void(Color)> set, Color to, float duration,
                              bool alphaOnly) {
  if (alphaOnly) {
    // Only alpha moves, so a colour set meanwhile by the game is kept.
    auto setAlpha = [get, set](Color v) {
      Color now = get();
      now.a = v.a;
      set(now);
    };
    return Add(MakeValue<Color>(c.gameObject(), c.Token(), duration, std::move(get),
                                std::move(setAlpha), to, Color::Lerp));
  }
  return Add(MakeValue<Color>(c.gameObject(), c.Token(), duration, std::move(get), std::move(set),
                              to, Color::Lerp));
}

// Returns how many unfinished tweens it ended; the entries remain in the list until the next
// sweep.
int TweenManager::Kill(const GameObject& object, bool complete) {
  int killed = 0;
  for (auto& t : tweens_) {
    if (t->finished_ || t->target_ != &object) continue;
    t->Kill(complete);
    ++killed;
  }
  return killed;
}

void TweenManager::KillAll() {
  for (auto& t : tweens_)
    t->Kill(false);
}

std::size_t TweenManager::ActiveCount() const {
  // Leaves out tweens whose target is gone but which Advance has not yet dropped.
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [](auto& t) { return !t->finished_ && t->TargetAlive(); }));
}

}  // namespace engine
