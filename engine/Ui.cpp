/*
 * Tests whether a screen point falls on a graphic and turns clicks and drags into button calls,
 * slider values and scroll positions. Hit tests bring the point into the object's local frame
 * first and compare it with the size around the pivot. Pointer input on sliders and scrollbars
 * ends in their SetValue, which limits the value and calls the handlers only when it really
 * changed.
 */
#include "engine/Ui.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {
namespace {

// The point in the graphic's local frame, or nothing when it cannot be seen there.
std::optional<Vec3> LocalPoint(const GameObject& o, Vec2 screen) {
  Vec3 world;
  if (CanvasOf(o)) {
    // On a canvas, world x and y are screen coordinates, so no camera is needed.
    world = {screen.x, screen.y, o.Position().z};
  } else {
    Camera* cam = o.engine().MainCamera();
    if (!cam) return std::nullopt;
    auto hit = cam->ScreenToWorldOnPlane(screen, o.Position().z);
    if (!hit) return std::nullopt;
    world = *hit;
  }
  return o.InverseTransformPoint(world);
}

}  // namespace

bool Graphic::ContainsScreenPoint(Vec2 screen) const {
  auto local = LocalPoint(gameObject(), screen);
  return local && ContainsLocalPoint(*local);
}

bool Graphic::ContainsLocalPoint(Vec3 local) const {
  // An empty graphic is never hit, and the divisions below need a positive size.
  if (size.x <= 0 || size.y <= 0) return false;
  float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
  float u = (local.x - left) / size.x, v = (local.y - bottom) / size.y;
  if (hitShape == Shape::Ellipse) {
    float dx = u - 0.5f, dy = v - 0.5f;
    // In the unit square the ellipse is a circle of radius 0.5: the corner gives 0.25 + 0.25 and
    // misses.
    return dx * dx + dy * dy <= 0.25f;
  }
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  // Handlers whose owner is gone are removed here, at the next click.
  std::erase_if(onClick, [](const OwnedCallback& h) { return !h.Alive(); });
  auto handlers = onClick;  // a handler may add more
  for (auto& h : handlers)
    h();
}

void Button::Reflect(Reflection& r) {
  r.Field("interactable", interactable);
  r.Operation("Click", [this] { Click(); });
}

float Slider::Normalized() const {
  return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::SetValueWithoutNotify(float v) {
  // std::clamp requires minValue not to exceed maxValue.
  value_ = std::clamp(v, minValue, maxValue);
}

void Slider::SetValue(float v) {
  float before = value_;
  SetValueWithoutNotify(v);
  // Compared after clamping, so pushing further at a limit stays silent.
  if (value_ == before) return;
  // Iterates over a copy so a handler may change the list; each call passes the current value_,
  // including one set by an earlier handler.
  auto handlers = onValueChanged;
  for (auto& h : handlers)
    h(value_);
}

void Slider::SetFromScreen(Vec2 p) {
  auto* g = gameObject().GetComponent<Graphic>();
  if (!g || g->size.x <= 0) return;
  Vec3 local = gameObject().InverseTransformPoint({p.x, p.y, gameObject().Position().z});
  // Adding the pivot offset measures from the left edge: width 200, pivot 0.5 and local x 50 give
  // 150 / 200 = 0.75.
  float t = Clamp01((local.x + g->pivot.x * g->size.x) / g->size.x);
  SetValue(minValue + t * (maxValue - minValue));
}

void Slider::Reflect(Reflection& r) {
  r.Field("minValue", minValue);
  r.Field("maxValue", maxValue);
  // Exposed through a getter; changes go through SetValue and so are clamped and announced.
  r.Value("value", [this] { return value_; });
  r.Operation("SetValue", Arg::Number,
              [this](const nlohmann::json& j) { SetValue(j.get<float>()); });
}

void Scrollbar::SetValue(float v) {
  float before = value_;
  value_ = Clamp01(v);
  if (value_ == before) return;
  auto handlers = onValueChanged;
  for (auto& h : handlers)
    h(value_);
}

// Moves by the distance since the last event, starting from the position OnBeginDrag stored, so
// grabbing the bar does not make it jump.
void Scrollbar::OnDrag(const PointerEvent& e) {
  auto* g = gameObject().GetComponent<Graphic>();
  Vec3 scale = gameObject().LossyScale();
  float length =
      g ? (direction == Direction::Horizontal ? g->size.x * scale.x : g->size.y * scale.y)
        : 1000.0f;
  // The handle fills `size` of the length: 1000 with size 0.2 leaves 800, so dragging 80 adds 0.1.
  float travel = length * (1 - size);
  if (travel <= 0) return;
  float d = direction == Direction::Horizontal ? e.position.x - last_.x : e.position.y - last_.y;
  last_ = e.position;
  SetValue(value_ + d / travel);
}

void Scrollbar::Reflect(Reflection& r) {
  r.Field("size", size);
  r.Value("value", [this] { return value_; });
  r.Operation("SetValue", Arg::Number,
              [this](const nlohmann::json& j) { SetValue(j.get<float>()); });
}

}  // namespace engine
