#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"

// The moves every scene builder makes in place of the editor: a named child at a local place, a
// picture on an object (touchable only when asked), and the parts the menu's pages share.
namespace scene_parts {

inline constexpr engine::Vec2 kScreen = engine::kLogicalScreen;
// The gold of titles and rewards on the battle's panels.
inline constexpr engine::Color kGold{1, 0.88f, 0.4f, 1};
// Laid under a panel's frame where the page below would otherwise show through its figures.
inline constexpr engine::Color kPlate{0.17f, 0.11f, 0.07f, 1};

inline engine::GameObject& Child(engine::Engine& e, engine::GameObject& parent, std::string name,
                                 engine::Vec3 at = {}) {
  engine::GameObject& o = e.CreateObject(std::move(name), &parent);
  o.localPosition = at;
  return o;
}

inline engine::Image& Picture(engine::GameObject& o, std::string sprite, engine::Vec2 size,
                              bool hit = false) {
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = std::move(sprite);
  image.size = size;
  image.raycastTarget = hit;
  return image;
}

// Where a control drawn smaller than a finger needs keeps its look, its touch area grows round
// it to engine::kFingerSide: an invisible child ("Touch") the hit test leads to the control.
// Gives the touch area, or nothing where the picture is big enough.
engine::HitArea* FingerArea(engine::Engine& e, engine::GameObject& control, engine::Vec2 drawn);

// Every caption and figure of the pages is bold.
engine::Text& Label(engine::GameObject& o, std::string text, float fontSize, engine::Vec2 size,
                    engine::Text::Align align = engine::Text::Align::Center);
// The same on a new child of `parent` at a local place.
engine::Text& LabelAt(engine::Engine& e, engine::GameObject& parent, std::string name,
                      engine::Vec3 at, std::string text, float fontSize, engine::Vec2 size,
                      engine::Text::Align align = engine::Text::Align::Center);

// A button in the panels' colours; its caption's letters are 0.42 of its height, at least
// readable on a phone, and its touch area a finger's.
engine::Button& CaptionedButton(engine::Engine& e, engine::GameObject& parent, std::string name,
                                std::string caption, engine::Vec3 at, engine::Vec2 size);

// A page laid over the whole screen, with its title near the top and a Close button near the
// bottom that hides it again.
struct TitledPanelLook {
  std::string name{};
  // Put before the names of the page's own parts: "Record" names RecordFrame and RecordClose.
  std::string parts{};
  engine::Vec2 size{};  // of the frame
  engine::Color shade{};
  // A plate under the frame, for pages whose figures would otherwise show the page below.
  std::optional<engine::Color> plate{};
  std::string title{};
  float titleY = 0;
  engine::Vec2 titleSize{};
  engine::Color titleColor = engine::Color::White();
  float closeY = 0;
};

// `fill` builds what the page holds, between the title and the Close button.
engine::GameObject& TitledPanel(engine::Engine& e, engine::GameObject& canvas,
                                const TitledPanelLook& look,
                                const std::function<void(engine::GameObject& panel)>& fill);

}  // namespace scene_parts
