#pragma once

#include <cstdint>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

namespace engine {

class Clock;
class Random;
class PlayerPrefs;

enum PointerHandler : std::uint32_t {
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerEnter = 1u << 2,
  kPointerExit = 1u << 3,
  kPointerClick = 1u << 4,
  kBeginDrag = 1u << 5,
  kDrag = 1u << 6,
  kEndDrag = 1u << 7,
  kAnyDrag = kBeginDrag | kDrag | kEndDrag,
};

// One pointer event, in logical screen pixels with y pointing up.
struct PointerEvent {
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;
  int pointerId = 0;
  bool touch = false;
  bool dragging = false;
  GameObject* pressed = nullptr;  // the object that took the press
};

// Game code lives in behaviours. The engine calls Awake when the object is made (after its
// whole template is built), Start before its first frame step, Update every frame, and the
// pointer handlers the behaviour declares in PointerHandlers().
class Behaviour : public Component {
 public:
  bool enabled = true;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The immediate-mode pass, once per frame after LateUpdate: draw controls with Gui().
  virtual void OnGUI() {}

  virtual std::uint32_t PointerHandlers() const { return 0; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}

  // Fields, operations and messages by name, for the harness and for messages.
  virtual void Reflect(Reflection&) {}
  virtual const char* TypeName() const { return "Behaviour"; }

  bool IsActiveAndEnabled() const { return enabled && gameObject().ActiveInHierarchy(); }
  bool HasAwoken() const { return awoken_; }
  bool HasStarted() const { return started_; }

 protected:
  // Frame time and clock of the scaled game time.
  float DeltaTime() const;
  const Clock& GameClock() const;
  Random& Rng() const;
  PlayerPrefs& Prefs() const;

  // Runs fn of this behaviour after `delay` seconds of game time. Never cancelled; dropped when
  // the object is removed. State is tested when it runs, not now.
  template <class T>
  void Invoke(void (T::*fn)(), double delay) {
    T* self = static_cast<T*>(this);
    ScheduleCall([self, fn] { (self->*fn)(); }, delay);
  }
  // First after t0, then every t1.
  template <class T>
  void InvokeRepeating(void (T::*fn)(), double t0, double t1) {
    T* self = static_cast<T*>(this);
    ScheduleRepeat([self, fn] { (self->*fn)(); }, t0, t1);
  }
  void ScheduleCall(std::function<void()> fn, double delay);
  void ScheduleRepeat(std::function<void()> fn, double t0, double t1);
  void StartCoroutine(Routine routine);

 private:
  friend class Engine;
  bool awoken_ = false;
  bool started_ = false;
};

}  // namespace engine
