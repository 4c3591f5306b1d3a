#pragma once

#include <string>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"

// A menu with nothing but the shop's objects: the carousel index is the fixture's own, the
// network is what the test says, and coin refreshes are counted.
class ShopFixture {
 public:
  static int carousel;
  static int coinRefreshes;
  static int CharIndex() { return carousel; }
  static void UpdateCoin() { ++coinRefreshes; }

  ShopFixture() {
    carousel = 0;
    coinRefreshes = 0;
    SetOnline(false);
  }
  void SetOnline(bool online) { engine.Platform().Network().SetOverride(online); }
  engine::PlayerPrefs& Prefs() { return engine.Prefs(); }

  engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
    return engine.CreateObject(name, &parent);
  }
  engine::Text& TextOn(engine::GameObject& parent, const std::string& name) {
    return Child(parent, name).AddComponent<engine::Text>();
  }
  engine::Image& BarOn(engine::GameObject& parent, const std::string& name) {
    auto& bar = Child(parent, name).AddComponent<engine::Image>();
    bar.filled = true;
    bar.fillAmount = 0;
    return bar;
  }
  // The tip: its animator, with the message text on a child.
  engine::Animator& TipOn(engine::GameObject& parent) {
    engine::GameObject& tip = Child(parent, "Tip");
    TextOn(tip, "Text");
    return tip.AddComponent<engine::Animator>();
  }
  std::string TipText(engine::Animator& tip) {
    return tip.gameObject().GetComponentInChildren<engine::Text>(true)->text;
  }

  engine::Engine engine;
};

inline int ShopFixture::carousel = 0;
inline int ShopFixture::coinRefreshes = 0;
