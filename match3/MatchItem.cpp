#include "match3/MatchItem.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/Tween.h"

namespace {

constexpr float kHintLeg = 0.2f;  // seconds per half pulse
// The count must be even for a yoyo to finish where it began: six legs of 0.2 s are three pulses
// out and back.
constexpr int kHintLegs = 6;
constexpr float kHintScale = 1.2f;
constexpr engine::Color kHintColor{1, 1, 1, 0.8f};

}  // namespace

void MatchItem::Awake() {
  engine::GameObject* marker = gameObject().FindChild("Choice");
  choice = marker ? marker->GetComponent<engine::Image>() : nullptr;
  icon = gameObject().GetComponent<engine::Image>();
  SetChoice(false);
}

void MatchItem::ShowCell(const std::vector<std::string>& sprites) {
  if (!icon || !cell) return;
  int index = Data::ColourIndex(cell->cellType);
  icon->enabled = index >= 0;
  // A colour beyond the end of the sprite list keeps the previous sprite, still visible.
  if (index >= 0 && index < static_cast<int>(sprites.size())) icon->sprite = sprites[index];
}

void MatchItem::SetChoice(bool isOn) {
  if (isOn) ++markerShown_;
  if (choice) choice->enabled = isOn;
}

// A hide falls due a second after a swap began, which a refused swap's board outlives: the item
// may have been selected again meanwhile, and a selected item keeps its marker.
void MatchItem::HideChoice(float dtime) {
  const int shown = markerShown_;
  StartCoroutine(DelayAction(dtime, [this, shown] {
    if (markerShown_ == shown) SetChoice(false);
  }));
}

engine::Routine MatchItem::DelayAction(float dTime, std::function<void()> callback) {
  return engine::WaitThenRun(dTime, std::move(callback));
}

void MatchItem::DrawHint() {
  auto& tweens = engine().Tweens();
  if (icon)
    tweens.ColorTo(*icon, kHintColor, kHintLeg)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(kHintLegs, engine::LoopType::Yoyo);
  tweens.Scale(gameObject(), engine::Vec3::One() * kHintScale, kHintLeg)
      .SetEase(engine::Ease::OutQuad)
      .SetLoops(kHintLegs, engine::LoopType::Yoyo);
}

void MatchItem::OnPointerDown(const engine::PointerEvent&) {
  if (!target) return;
  isUp = false;
  Report();
}

void MatchItem::OnPointerUp(const engine::PointerEvent& e) {
  if (!target) return;
  isUp = true;
  // Set on release only, so during a new press it still holds the previous drag.
  delta = e.position - e.pressPosition;
  Report();
}

void MatchItem::Report() {
  // The board is told which item by its slot: the one item standing there whenever the board
  // takes input.
  engine().SendMessage(target.Get(), "OnClickAction",
                       nlohmann::json{{"x", point.x}, {"y", point.y}});
}

void MatchItem::Reflect(engine::Reflection& r) {
  r.Value("point", [this] { return nlohmann::json{point.x, point.y}; });
  r.Value("cellType", [this] { return cell ? static_cast<int>(cell->cellType) : 0; });
  r.Field("isUp", isUp);
  r.Field("delta", delta);
  r.Value("choice", [this] { return choice && choice->enabled; });
  r.Value("shown", [this] { return icon && icon->enabled; });
  r.Operation("DrawHint", [this] { DrawHint(); });
}
