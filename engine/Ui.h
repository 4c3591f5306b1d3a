#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Render.h"

namespace engine {

// The smallest phone screen the layout is held to: a 391 x 695 window, which shows the logical
// 1080 x 1920 screen at 695/1920 of its size. A finger needs 48 of its pixels (about 9 mm) across
// a control's short side, and a text 12 to be read: in logical pixels, these.
inline constexpr float kPhoneScreenScale = 695.0f / 1920.0f;
inline constexpr float kFingerSide = 48 / kPhoneScreenScale;        // 132.6
inline constexpr float kReadableFontSize = 12 / kPhoneScreenScale;  // 33.1

// A rectangle of the user interface: size in local units around a pivot.
class Graphic : public Renderable {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  Color color;
  bool raycastTarget = true;

  // Hit shape: the rectangle, or the ellipse inside it (round and hexagonal tiles).
  enum class Shape { Rect, Ellipse };
  Shape hitShape = Shape::Rect;

  bool ContainsScreenPoint(Vec2 screen) const;
  // The same test for a point already in the graphic's local frame.
  bool ContainsLocalPoint(Vec3 local) const;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  std::string sprite;  // picture id of the art manifest; empty draws a plain rectangle
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool filled = false;  // fillAmount only counts when set
  bool preserveAspect = false;
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 48;
  Align alignment = Align::Center;
  bool bold = false;
  Text() { raycastTarget = false; }
};

// A pointer target with no picture of its own (an input surface, a tile's touch area).
class HitArea : public Graphic {
 public:
  HitArea() { enabled = true; }
};

// Clicks run the handlers in the order they were added.
class Button : public Behaviour {
 public:
  bool interactable = true;
  std::vector<OwnedCallback> onClick;

  // The handler belongs to `owner` and goes with it.
  void AddListener(const Lifetime& owner, std::function<void()> fn) {
    onClick.emplace_back(owner, std::move(fn));
  }
  void Click();
  std::uint32_t PointerHandlers() const override { return kPointerClick; }
  void OnPointerClick(const PointerEvent&) override { Click(); }
  const char* TypeName() const override { return "Button"; }
  void Reflect(Reflection& r) override;
};

// A value between minValue and maxValue, dragged along the object's width.
class Slider : public Behaviour {
 public:
  float minValue = 0, maxValue = 1;
  std::vector<std::function<void(float)>> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float Normalized() const;

  std::uint32_t PointerHandlers() const override { return kPointerDown | kDrag | kBeginDrag; }
  void OnPointerDown(const PointerEvent& e) override { SetFromScreen(e.position); }
  void OnBeginDrag(const PointerEvent& e) override { SetFromScreen(e.position); }
  void OnDrag(const PointerEvent& e) override { SetFromScreen(e.position); }
  const char* TypeName() const override { return "Slider"; }
  void Reflect(Reflection& r) override;

 private:
  void SetFromScreen(Vec2 p);
  float value_ = 0;
};

// A position from 0 to 1 (a carousel or a scrolling map), dragged by the pointer.
class Scrollbar : public Behaviour {
 public:
  enum class Direction { Horizontal, Vertical };
  Direction direction = Direction::Horizontal;
  float size = 0.2f;
  std::vector<std::function<void(float)>> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float v);

  std::uint32_t PointerHandlers() const override { return kBeginDrag | kDrag; }
  void OnBeginDrag(const PointerEvent& e) override { last_ = e.position; }
  void OnDrag(const PointerEvent& e) override;
  const char* TypeName() const override { return "Scrollbar"; }
  void Reflect(Reflection& r) override;

 private:
  float value_ = 0;
  Vec2 last_;
};

}  // namespace engine
