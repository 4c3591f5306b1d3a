/*
 * Pointer input becomes behaviour events in two stages. The input calls tell the listener and
 * queue a sample; Dispatch later takes the whole queue and runs each sample through a hit test and
 * the state kept for its pointer, which decides hover, press, drag and click. Keys bypass the
 * queue and change the held and pressed sets at once, so EndFrame must come after whatever reads
 * KeyPressed. The samples of one dispatch share a cached target list and its poses. Objects
 * remembered from one sample to the next are held as Refs, because a handler may destroy them in
 * between.
 */
#include "engine/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Ui.h"

namespace engine {

// One shared bit is enough to match, so a mask such as kAnyDrag finds an object that handles only
// some of its events. A null `from` gives null.
GameObject* FindHandler(GameObject* from, std::uint32_t which) {
  for (GameObject* o = from; o; o = o->Parent()) {
    for (Behaviour* b : o->GetComponents<Behaviour>())
      if (b->enabled && (b->PointerHandlers() & which)) return o;
  }
  return nullptr;
}

void EventSystem::PointerDown(Vec2 position, int id, bool touch) {
  Tell({InputKind::Down, position, id, touch, {}});
  queue_.push_back({Kind::Down, position, id, touch});
}
std::vector<Vec2> SwipeSteps(Vec2 from, Vec2 to, float step) {
  Vec2 d = to - from;
  // From (0,0) to (25,0) with step 10, ceil(2.5) gives n = 3: two points at x of about 8.33 and
  // 16.67, then the end itself. The end is appended as given, so rounding cannot shift it, and a
  // swipe of no length still yields one point.
  int n = step > 0 ? static_cast<int>(std::ceil(d.Length() / step)) : 1;
  std::vector<Vec2> out;
  for (int i = 1; i < n; ++i)
    out.push_back(from + d * (static_cast<float>(i) / n));
  out.push_back(to);
  return out;
}

void EventSystem::PointerSwipe(Vec2 from, Vec2 to, int id, bool touch) {
  for (Vec2 p : SwipeSteps(from, to))
    PointerMove(p, id, touch);
}

void EventSystem::PointerMove(Vec2 position, int id, bool touch) {
  Tell({InputKind::Move, position, id, touch, {}});
  queue_.push_back({Kind::Move, position, id, touch});
}
void EventSystem::PointerUp(Vec2 position, int id, bool touch) {
  Tell({InputKind::Up, position, id, touch, {}});
  queue_.push_back({Kind::Up, position, id, touch});
}

// Goes through the public calls, so the listener is told of replayed input too.
void EventSystem::Feed(const Input& input) {
  switch (input.kind) {
    case InputKind::Down:
      return PointerDown(input.position, input.id, input.touch);
    case InputKind::Move:
      return PointerMove(input.position, input.id, input.touch);
    case InputKind::Up:
      return PointerUp(input.position, input.id, input.touch);
    case InputKind::KeyDown:
      return KeyDown(input.key);
    case InputKind::KeyUp:
      return KeyUp(input.key);
  }
}
bool IsKeyName(std::string_view name) {
  static constexpr std::string_view kNamed[] = {"Left",   "Right", "Up",    "Down",
                                                "Escape", "Space", "Return"};
  for (std::string_view named : kNamed)
    if (name == named) return true;
  // The size test comes first, so an empty name never reaches name[0]. Lower-case letters are
  // refused.
  return name.size() == 1 &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'));
}

void EventSystem::KeyDown(const std::string& key) {
  Tell({InputKind::KeyDown, {}, 0, false, key});
  // A repeated KeyDown for a key still held does not count as a new press. A key released before
  // the frame runs stays in keysPressed_ until EndFrame, so a quick tap is still seen.
  if (keysHeld_.insert(key).second) keysPressed_.insert(key);
}
void EventSystem::KeyUp(const std::string& key) {
  Tell({InputKind::KeyUp, {}, 0, false, key});
  keysHeld_.erase(key);
}

bool EventSystem::PointerHeld(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && it->second.held;
}
std::vector<int> EventSystem::HeldPointers() const {
  std::vector<int> held;
  for (const auto& [id, pointer] : pointers_)
    if (pointer.held) held.push_back(id);
  return held;
}

// Handle stores the position last, so a handler asking during its own event gets the previous
// sample's position.
Vec2 EventSystem::PointerPosition(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? Vec2{} : it->second.position;
}

EventSystem::Pickables& EventSystem::CurrentPickables() const {
  std::uint64_t frame = engine_.GameClock().FrameCount();
  std::uint64_t version = engine_.HierarchyVersion();
  if (pickables_.frame == frame && pickables_.version == version) return pickables_;
  pickables_ = {frame, version, false, engine_.MainCamera(), {}};
  std::vector<DrawItem> items = BuildDrawList(engine_);
  // The draw list runs from back to front, so walking it in reverse puts the topmost first. The
  // poses pushed here are placeholders until PoseAll fills them.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (auto* g = dynamic_cast<Graphic*>(it->renderable))
      pickables_.topFirst.push_back({g, it->screenSpace, {}, Quat::Identity(), Vec3::One()});
  return pickables_;
}

void EventSystem::PoseAll(Pickables& pickables) const {
  poses_.Begin();
  for (Pickable& p : pickables.topFirst) {
    const WorldPose& pose = poses_.Of(p.graphic->gameObject());
    p.position = pose.position;
    p.inverseRotation = pose.rotation.Inverse();
    p.scale = pose.scale;
  }
}

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 screen) const {
  Pickables& pickables = CurrentPickables();
  if (!pickables.posed) PoseAll(pickables);
  // Outside Dispatch this stays false, so each query takes the poses afresh; within it, the first
  // sample's poses serve the later ones until a hierarchy change rebuilds the list.
  pickables.posed = dispatching_;
  std::optional<Ray> ray;
  if (pickables.camera) ray = pickables.camera->ScreenPointToRay(screen);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };

  std::vector<GameObject*> hits;
  for (Pickable& p : pickables.topFirst) {
    Graphic* g = p.graphic;
    if (!g->enabled || !g->raycastTarget) continue;
    Vec3 world{screen.x, screen.y, p.position.z};
    if (!p.onCanvas) {
      if (!ray || std::fabs(ray->direction.z) < 1e-9f) continue;
      // Finds where the ray crosses the target's z plane: origin z -10, direction z 0.5 and target
      // z 0 give a distance of 20. A ray almost parallel to that plane was skipped above, which
      // keeps the divisor away from zero.
      world = ray->At((p.position.z - ray->origin.z) / ray->direction.z);
    }
    Vec3 v = p.inverseRotation * (world - p.position);
    Vec3 local{div(v.x, p.scale.x), div(v.y, p.scale.y), div(v.z, p.scale.z)};
    GameObject* o = &g->gameObject();
    if (!g->ContainsLocalPoint(local)) continue;
    // An object with several graphics is listed once, at its topmost one.
    if (std::find(hits.begin(), hits.end(), o) == hits.end()) hits.push_back(o);
  }
  return hits;
}

void EventSystem::Dispatch() {
  wentDown_ = wentUp_ = false;
  frameSamples_.clear();
  // Input queued by a handler lands in the emptied queue and waits for the next Dispatch, so the
  // loop below never sees its vector grow.
  frameSamples_.swap(queue_);
  dispatching_ = true;
  for (const Sample& s : frameSamples_)
    Handle(s);
  dispatching_ = false;
  pickables_.posed = false;  // later queries of this frame see where things stand then
}

void EventSystem::EndFrame() {
  keysPressed_.clear();
}

PointerEvent EventSystem::MakeEvent(const Pointer& p, Vec2 position, int id, bool touch) const {
  PointerEvent e;
  e.position = position;
  e.pressPosition = p.pressPosition;
  // Measured from the previous sample, which is why Handle must not update p.position before
  // building the event.
  e.delta = position - p.position;
  e.pointerId = id;
  e.touch = touch;
  e.dragging = p.dragging;
  e.pressed = p.pressed.Get();
  return e;
}

void EventSystem::Send(GameObject* target, PointerHandler which, const PointerEvent& e) {
  if (!target || target->IsRemoved()) return;
  for (Behaviour* b : target->GetComponents<Behaviour>()) {
    // Checked again for each behaviour, since the handler run just before may have destroyed or
    // disabled this one.
    if (!b->IsAlive() || !b->enabled || !(b->PointerHandlers() & which)) continue;
    switch (which) {
      case kPointerDown:
        b->OnPointerDown(e);
        break;
      case kPointerUp:
        b->OnPointerUp(e);
        break;
      case kPointerEnter:
        b->OnPointerEnter(e);
        break;
      case kPointerExit:
        b->OnPointerExit(e);
        break;
      case kPointerClick:
        b->OnPointerClick(e);
        break;
      case kBeginDrag:
        b->OnBeginDrag(e);
        break;
      case kDrag:
        b->OnDrag(e);
        break;
      case kEndDrag:
        b->OnEndDrag(e);
        break;
      default:
        break;
    }
  }
}

void EventSystem::UpdateHover(Pointer& p, GameObject* top, const PointerEvent& e) {
  std::vector<Ref<GameObject>> now;
  for (GameObject* o = top; o; o = o->Parent())
    now.emplace_back(o);
  auto contains = [](const std::vector<Ref<GameObject>>& v, GameObject* o) {
    return std::any_of(v.begin(), v.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
  };
  // The new chain is stored before anything is sent, and both loops work on local copies. A Ref
  // emptied by an earlier handler is skipped.
  std::vector<Ref<GameObject>> before = p.hovered;
  p.hovered = now;
  // Leaves deepest first, then enters deepest first, as the pointer crosses the boundaries.
  for (auto& r : before)
    if (r && !contains(now, r.Get())) Send(r.Get(), kPointerExit, e);
  for (auto& r : now)
    if (r && !contains(before, r.Get())) Send(r.Get(), kPointerEnter, e);
}

void EventSystem::Handle(const Sample& s) {
  Pointer& p = pointers_[s.id];
  PointerEvent e = MakeEvent(p, s.position, s.id, s.touch);
  std::vector<GameObject*> hits = RaycastAll(s.position);
  GameObject* top = hits.empty() ? nullptr : hits.front();

  switch (s.kind) {
    case Kind::Down: {
      wentDown_ = true;
      p.held = true;
      p.dragging = false;
      p.pressPosition = s.position;
      e.pressPosition = s.position;
      UpdateHover(p, top, e);
      GameObject* press = FindHandler(top, kPointerDown);
      p.clicked = FindHandler(top, kPointerClick);
      // Without a press handler the click target counts as pressed, so it receives the release
      // although it was sent no press.
      p.pressed = press ? press : p.clicked.Get();
      p.dragged = FindHandler(top, kAnyDrag);
      e.pressed = p.pressed.Get();
      Send(press, kPointerDown, e);
      break;
    }
    case Kind::Move: {
      UpdateHover(p, top, e);
      if (p.held && p.dragged) {
        Vec2 moved = s.position - p.pressPosition;
        // With the threshold at 8, a move of (5,5) is about 7.07 and stays a press; (6,6) is about
        // 8.49 and sends the begin and the first drag from the same sample.
        if (!p.dragging && moved.Length() >= dragThreshold) {
          p.dragging = true;
          e.dragging = true;
          Send(p.dragged.Get(), kBeginDrag, e);
        }
        if (p.dragging) Send(p.dragged.Get(), kDrag, e);
      }
      break;
    }
    case Kind::Up: {
      wentUp_ = true;
      // A release without a press sends nothing, but still sets wentUp_ and the position.
      if (!p.held) break;
      p.held = false;
      Send(p.pressed.Get(), kPointerUp, e);
      // A press that became a drag moved what it lies on (a map, a list): the finger meant to
      // scroll, so the control it started on is not clicked.
      GameObject* clickNow = FindHandler(top, kPointerClick);
      if (!p.dragging && p.clicked && p.clicked.Get() == clickNow) Send(clickNow, kPointerClick, e);
      if (p.dragging) Send(p.dragged.Get(), kEndDrag, e);
      p.dragging = false;
      p.pressed = nullptr;
      p.clicked = nullptr;
      p.dragged = nullptr;
      // A lifted finger hovers over nothing, so the whole chain gets its exits; a mouse stays
      // where it is.
      if (s.touch) UpdateHover(p, nullptr, e);
      break;
    }
  }
  p.position = s.position;
}

}  // namespace engine
