/*
 * Turns Enter and Escape into button presses on the open panel. Each update looks up the panels
 * afresh, so nothing has to be registered when one opens or closes; AnswerKeys is what prepares a
 * panel for this.
 */
#include "menus/PanelKeys.h"

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Ui.h"

namespace {

void Press(const engine::Ref<engine::Button>& button) {
  if (button) button->Click();
}

}  // namespace

void PanelKeys::Update() {
  engine::EventSystem& events = engine().Events();
  const bool enter = events.KeyPressed("Return");
  const bool escape = events.KeyPressed("Escape");
  if (!enter && !escape) return;
  auto open = engine().FindObjectsOfType<KeyPanel>();
  if (open.empty()) {
    if (escape) Press(escapeElsewhere);
    return;
  }
  // Relies on the search listing panels in the order they were built. If both keys go down in one
  // frame, Enter wins.
  KeyPanel& top = *open.back();
  if (enter) {
    Press(top.confirm);
  } else if (top.back) {
    Press(top.back);
  } else if (!top.stays) {
    top.gameObject().SetActive(false);
  }
}

engine::Button* ButtonAt(engine::GameObject& root, std::string_view path) {
  engine::GameObject* o = path.empty() ? nullptr : root.FindChild(path);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}

KeyPanel* AnswerKeys(engine::GameObject& root, std::string_view panel, std::string_view confirm,
                     std::string_view back) {
  engine::GameObject* o = root.FindChild(panel);
  if (!o) return nullptr;
  auto& keys = o->AddComponent<KeyPanel>();
  // Both paths start at the panel, not at `root`.
  keys.confirm = ButtonAt(*o, confirm);
  keys.back = ButtonAt(*o, back);
  return &keys;
}
