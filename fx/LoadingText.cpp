#include "fx/LoadingText.h"

#include "engine/Ui.h"

void LoadingText::Start() {
  tex = gameObject().GetComponent<engine::Text>();
  StartCoroutine(Dots());
}

engine::Routine LoadingText::Dots() {
  while (true) {
    co_await engine::Wait{kStepSeconds};
    // A label removed on its own (the scene keeps the object) leaves the count going unseen.
    if (tex) tex->text = kSteps[pointer];
    pointer = (pointer + 1) % static_cast<int>(kSteps.size());
  }
}

void LoadingText::Reflect(engine::Reflection& r) {
  r.Field("tex", tex);
  r.Field("pointer", pointer, {0, 3});
}
