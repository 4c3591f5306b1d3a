/*
 * Turns the frame's pointer samples into events, lets behaviours ask for buttons, then mirrors
 * those buttons onto pooled scene objects. Button() only records what to draw and answers from
 * this pass's events, so events are collected before OnGUI runs and the overlay is updated after
 * it. A press in progress is carried from pass to pass in hot_.
 */
#include "engine/ImmediateGui.h"

#include <algorithm>
#include <functional>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Ui.h"

namespace engine {
namespace {

// Rectangle and label together form the identity, so a button that moves or changes its caption
// between press and release loses the press. A hash of 0 becomes 1 because hot_ uses 0 for no
// press.
std::uint64_t ControlId(const GuiRect& r, std::string_view label) {
  std::uint64_t h = std::hash<std::string_view>{}(label);
  for (float v : {r.x, r.y, r.width, r.height})
    h = h * 1000003u ^ std::hash<float>{}(v);
  return h == 0 ? 1 : h;
}

}  // namespace

void ImmediateGui::CollectEvents() {
  events_.clear();
  float height = engine_.ScreenSize().y;
  for (const auto& s : engine_.Events().FrameSamples()) {
    GuiEvent::Type type = s.kind == EventSystem::Kind::Down ? GuiEvent::Type::MouseDown
                          : s.kind == EventSystem::Kind::Up ? GuiEvent::Type::MouseUp
                                                            : GuiEvent::Type::MouseMove;
    events_.push_back({type, {s.position.x, height - s.position.y}});
  }
}

bool ImmediateGui::Button(GuiRect rect, std::string_view label) {
  drawn_.push_back({rect, std::string(label)});
  std::uint64_t id = ControlId(rect, label);
  bool clicked = false;
  // Taking the events in order lets a press and its release within one frame count as a click. A
  // release outside the rectangle ends the press without one.
  for (const GuiEvent& e : events_) {
    if (e.type == GuiEvent::Type::MouseDown && rect.Contains(e.position)) hot_ = id;
    if (e.type == GuiEvent::Type::MouseUp && hot_ == id) {
      clicked = clicked || rect.Contains(e.position);
      hot_ = 0;
    }
  }
  return clicked;
}

void ImmediateGui::RunPass() {
  CollectEvents();
  drawn_.clear();
  const auto& behaviours = engine_.Behaviours();
  // The count is read once, so behaviours appended during an OnGUI wait for the next pass.
  for (size_t i = 0, n = behaviours.size(); i < n; ++i) {
    Behaviour* b = behaviours[i];
    if (b->IsAlive() && b->HasStarted() && b->IsActiveAndEnabled()) b->OnGUI();
  }
  // A release that no button took ends any press, as on every immediate-mode layer.
  for (const GuiEvent& e : events_)
    if (e.type == GuiEvent::Type::MouseUp) hot_ = 0;
  UpdateOverlay();
}

GameObject& ImmediateGui::Overlay() {
  if (!overlay_) {
    GameObject& root = engine_.CreateObject("ImmediateGui");
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    root.DontDestroyOnLoad();
    overlay_ = &root;
    // The pooled buttons were children of the previous root, so a new root starts with none.
    pool_.clear();
  }
  return *overlay_;
}

void ImmediateGui::UpdateOverlay() {
  if (drawn_.empty() && !overlay_) return;
  GameObject& root = Overlay();
  float height = engine_.ScreenSize().y;
  for (size_t i = 0; i < drawn_.size(); ++i) {
    if (i == pool_.size()) {
      GameObject& button = engine_.CreateObject("GuiButton", &root);
      auto& image = button.AddComponent<Image>();
      image.sprite = "ui.button";
      image.raycastTarget = false;
      engine_.CreateObject("Label", &button).AddComponent<Text>();
      pool_.emplace_back(&button);
    }
    GameObject& button = *pool_[i];
    const Drawn& d = drawn_[i];
    button.SetActive(true);
    // The object sits at the rectangle's centre with y flipped: on a screen 720 high, y 20 and
    // height 40 give 680.
    button.localPosition = {d.rect.x + d.rect.width / 2, height - (d.rect.y + d.rect.height / 2),
                            0};
    button.GetComponent<Image>()->size = {d.rect.width, d.rect.height};
    auto* text = button.Child(0)->GetComponent<Text>();
    text->text = d.label;
    text->size = {d.rect.width, d.rect.height};
    // A caption a phone's player can read, in proportion to the button above that.
    text->fontSize = std::clamp(d.rect.height * 0.42f, kReadableFontSize, 44.0f);
  }
  // Surplus buttons are hidden and stay in the pool for a later pass.
  for (size_t i = drawn_.size(); i < pool_.size(); ++i)
    if (pool_[i]) pool_[i]->SetActive(false);
}

}  // namespace engine
