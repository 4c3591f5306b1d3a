#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {
class Button;
}

// A panel the keyboard can answer: Enter presses `confirm`, Escape presses `back`. Either may
// be left out; Escape without a `back` simply hides the panel, unless it `stays`.
class KeyPanel : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> confirm;
  engine::Ref<engine::Button> back;
  bool stays = false;
  const char* TypeName() const override { return "KeyPanel"; }
};

// The scene's keyboard, as a desktop player expects it: the topmost open panel (the last one
// built, as it is drawn last) takes Enter and Escape; with none open, Escape presses
// `escapeElsewhere` (the battle's pause, the map's way home).
class PanelKeys : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> escapeElsewhere;
  void Update() override;
  const char* TypeName() const override { return "PanelKeys"; }
};

// Makes the panel at the path `panel` under `root` a KeyPanel whose Enter and Escape press the
// buttons at the paths `confirm` and `back` under the panel (empty: none). Nothing when no panel
// is at that path.
KeyPanel* AnswerKeys(engine::GameObject& root, std::string_view panel, std::string_view confirm,
                     std::string_view back);

// The button at `path` under `root`, if there is one.
engine::Button* ButtonAt(engine::GameObject& root, std::string_view path);
