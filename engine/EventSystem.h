#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/WorldPose.h"

namespace engine {

class Engine;
class Camera;
class Graphic;

inline constexpr float kSwipeStep = 10;  // logical pixels between the samples of a drag

// The points after `from` up to and including `to`, at most `step` apart, so a fast swipe
// passes over every element between two samples of the pointer.
std::vector<Vec2> SwipeSteps(Vec2 from, Vec2 to, float step = kSwipeStep);

// Turns raw pointer samples into the behaviours' pointer events through the hit test: press and
// release go to the object that took the press, enter and leave follow the topmost element, and
// drags go to the nearest object up the hierarchy that handles them. A release clicks the object
// the press began on only when it ends there and no drag began.
// The keys the game can be sent: "Left", "Right", "Up", "Down", "Escape", "Space", "Return",
// the letters "A" to "Z" and the digits "0" to "9".
bool IsKeyName(std::string_view name);

class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}

  // Samples are queued and delivered, in order, at the start of the next frame.
  void PointerDown(Vec2 position, int pointerId = 0, bool touch = false);
  void PointerMove(Vec2 position, int pointerId = 0, bool touch = false);
  // Moves from `from` to `to` in samples at most kSwipeStep apart, as a finger's drag would.
  void PointerSwipe(Vec2 from, Vec2 to, int pointerId = 0, bool touch = false);
  void PointerUp(Vec2 position, int pointerId = 0, bool touch = false);
  // Keys go by the names the front end gives them (IsKeyName).
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);

  void Dispatch();
  void EndFrame();

  // Everything handed in from outside, in order: what a recorded run needs to be played again.
  enum class InputKind { Down, Move, Up, KeyDown, KeyUp };
  struct Input {
    InputKind kind;
    Vec2 position;  // pointers only
    int id = 0;     // pointers only
    bool touch = false;
    std::string key;  // keys only
    friend bool operator==(const Input&, const Input&) = default;
  };
  // Told of every input as it is handed in (it takes effect in the next frame); one listener.
  void SetInputListener(std::function<void(const Input&)> listener) {
    inputListener_ = std::move(listener);
  }
  // Hands an input in as the front end would.
  void Feed(const Input& input);

  // Every pointer target under the point, topmost first. The targets and their order are
  // gathered once a frame, and again after the hierarchy changes; a picture switched on by its
  // `enabled` flag alone joins them in the next frame. While the frame's samples are
  // dispatched, where each target stands is also taken once, as the frame found it.
  std::vector<GameObject*> RaycastAll(Vec2 screen) const;

  // Raw state, for immediate-mode controls and keys.
  bool PointerHeld(int pointerId = 0) const;
  std::vector<int> HeldPointers() const;
  Vec2 PointerPosition(int pointerId = 0) const;
  bool PointerWentDown() const { return wentDown_; }
  bool PointerWentUp() const { return wentUp_; }
  bool KeyHeld(const std::string& key) const { return keysHeld_.contains(key); }
  bool KeyPressed(const std::string& key) const { return keysPressed_.contains(key); }

  // Movement in pixels before a press turns into a drag.
  float dragThreshold = 8;

  enum class Kind { Down, Move, Up };
  struct Sample {
    Kind kind;
    Vec2 position;
    int id;
    bool touch;
  };
  // The raw samples delivered this frame, in order (the immediate-mode layer reads them).
  const std::vector<Sample>& FrameSamples() const { return frameSamples_; }

 private:
  struct Pointer {
    Vec2 position, pressPosition;
    bool held = false, dragging = false;
    Ref<GameObject> pressed, clicked, dragged;
    std::vector<Ref<GameObject>> hovered;  // the hovered object and its parents
  };

  void Handle(const Sample& s);
  void UpdateHover(Pointer& p, GameObject* top, const PointerEvent& e);
  void Send(GameObject* target, PointerHandler which, const PointerEvent& e);
  PointerEvent MakeEvent(const Pointer& p, Vec2 position, int id, bool touch) const;

  // A pointer target and where it stands: enough to take a screen point into its local frame.
  struct Pickable {
    Graphic* graphic;
    bool onCanvas;
    Vec3 position;
    Quat inverseRotation;
    Vec3 scale;
  };
  // Pointer targets topmost first, as of the frame and hierarchy version they were built in.
  struct Pickables {
    std::uint64_t frame = ~0ull, version = ~0ull;
    bool posed = false;  // positions taken for the samples being dispatched
    Camera* camera = nullptr;
    std::vector<Pickable> topFirst;
  };
  Pickables& CurrentPickables() const;
  void PoseAll(Pickables& pickables) const;

  void Tell(const Input& input) const {
    if (inputListener_) inputListener_(input);
  }

  Engine& engine_;
  std::function<void(const Input&)> inputListener_;
  mutable Pickables pickables_;
  mutable WorldPoses poses_;
  bool dispatching_ = false;
  std::vector<Sample> queue_;
  std::vector<Sample> frameSamples_;
  std::map<int, Pointer> pointers_;
  std::set<std::string> keysHeld_, keysPressed_;
  bool wentDown_ = false, wentUp_ = false;
};

// The nearest object, from `from` up through its parents, with a behaviour that handles `which`.
GameObject* FindHandler(GameObject* from, std::uint32_t which);

}  // namespace engine
