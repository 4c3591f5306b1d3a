#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

class Engine;

enum class Ease { Linear, OutQuad, OutBounce };
// Restart plays every leg from the start value; Yoyo plays every second leg backwards.
enum class LoopType { Restart, Yoyo };

// Eased progress for a linear progress t in [0, 1]; 0 maps to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

// One animated value. The start value is taken when the tween starts (after its delay), so
// chaining right after creation changes nothing that has happened yet. A tween ends with its
// target: once the target is removed it is dropped without touching it or calling back.
// A Tween& stays valid until the tween ends; keep a Ref<Tween> to look at it later.
class Tween : public Lifetime {
 public:
  ~Tween() override = default;

  Tween& SetEase(Ease ease);
  // Number of legs (each one duration long); -1 loops for ever. With Yoyo an even count ends
  // back at the start value.
  Tween& SetLoops(int legs, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  // Called once after the last leg; not when the tween is killed, its target removed or the
  // callback's owner removed.
  Tween& OnComplete(const Lifetime& owner, std::function<void()> fn);

  // Stops the tween where it stands, or first jumps to its end value when `complete`.
  void Kill(bool complete = false);

  bool IsActive() const { return !finished_; }
  bool HasStarted() const { return started_; }
  // Legs fully played so far.
  long long CompletedLegs() const;
  GameObject* Target() const;

 protected:
  Tween(GameObject* target, std::shared_ptr<LifeToken> token, float duration);
  // Reads the start value.
  virtual void Begin() = 0;
  // Sets the value for an eased progress p (0 = start value, 1 = end value).
  virtual void Apply(float p) = 0;

 private:
  friend class TweenManager;
  // Moves the tween on by `ticks` of game time; false once it is over.
  bool Advance(Ticks ticks);
  bool TargetAlive() const { return token_ && token_->alive; }
  float ProgressAt(Ticks elapsed) const;
  void Finish();

  GameObject* target_;
  std::shared_ptr<LifeToken> token_;
  Ticks duration_;
  Ticks delay_ = 0;
  Ticks elapsed_ = 0;
  Ease ease_ = Ease::Linear;
  LoopType loopType_ = LoopType::Restart;
  long long legs_ = 1;  // -1 for ever
  OwnedCallback onComplete_;
  std::uint64_t createdFrame_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

// Every running tween of one engine, advanced once a frame by the scaled frame time, so a
// time scale of 0 freezes them. A tween made during a frame starts counting in the next one.
class TweenManager {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void Advance(float dt);
  // Any tween still moving something (waiting ones included).
  bool Running() const { return !tweens_.empty(); }

  // Position: world, or local to the parent.
  Tween& Move(GameObject& object, Vec3 to, float duration);
  Tween& MoveLocal(GameObject& object, Vec3 to, float duration);
  Tween& Scale(GameObject& object, Vec3 to, float duration);
  Tween& Scale(GameObject& object, float to, float duration);
  // Rotation along the shorter arc: world, or local to the parent.
  Tween& Rotate(GameObject& object, Quat to, float duration);
  Tween& RotateLocal(GameObject& object, Quat to, float duration);
  // Through the points in the parent's local space along a smooth curve (Catmull-Rom) at an
  // even speed, starting from where the object stands; a first point equal to that is skipped.
  Tween& MoveLocalPath(GameObject& object, std::vector<Vec3> points, float duration);

  // Colour of anything with a `color` member: Image, Text, Graphic, SpriteRenderer,
  // SkeletonAnimation.
  template <class C>
  Tween& ColorTo(C& component, Color to, float duration) {
    C* c = &component;
    return AddColor(
        component, [c] { return c->color; }, [c](Color v) { c->color = v; }, to, duration, false);
  }
  // Only the alpha of the colour.
  template <class C>
  Tween& FadeTo(C& component, float alpha, float duration) {
    C* c = &component;
    Color to = component.color;
    to.a = alpha;
    return AddColor(
        component, [c] { return c->color; }, [c](Color v) { c->color = v; }, to, duration, true);
  }

  // Kills every tween of the object (its colour tweens included).
  int Kill(const GameObject& object, bool complete = false);
  void KillAll();
  std::size_t ActiveCount() const;

 private:
  Tween& AddColor(Component& component, std::function<Color()> get, std::function<void(Color)> set,
                  Color to, float duration, bool alphaOnly);
  Tween& Add(std::unique_ptr<Tween> tween);

  Engine& engine_;
  std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace engine
