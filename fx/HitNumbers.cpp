/*
 * Plays short-lived pops on a ring of reusable slots. Show fills the next slot and restarts its
 * age, Update ages the slots whose root is active and hides them at the end of their life, and
 * both leave height and opacity to Place, which derives them from the age alone. A pop whose turn
 * falls on a slot still showing replaces what it showed.
 */
#include "fx/HitNumbers.h"

#include <algorithm>

namespace {

constexpr float kNoteBelow = 44;  // the note's centre under the amount's, in its own pixels

float Alpha(float age) {
  // Fading starts at 0.9 * 0.55 = 0.495 s; at 0.7 s the alpha is 1 - 0.205 / 0.405, about 0.49.
  float fadeStart = HitNumbers::kLifetime * HitNumbers::kFadeFrom;
  if (age <= fadeStart) return 1;
  return std::clamp(1 - (age - fadeStart) / (HitNumbers::kLifetime - fadeStart), 0.0f, 1.0f);
}

}  // namespace

void HitNumbers::Show(const Pop& pop) {
  if (slots.empty() || (pop.amount.empty() && pop.note.empty())) return;
  Slot& slot = slots[next_ % slots.size()];
  // Moves on before the references are checked, so an incomplete slot loses one pop without
  // blocking the next.
  next_ = (next_ + 1) % slots.size();
  if (!slot.root || !slot.amount || !slot.note) return;
  slot.age = 0;
  slot.amount->text = pop.amount;
  slot.amount->fontSize = pop.fontSize;
  slot.amount->color = pop.colour;
  slot.note->text = pop.note;
  slot.note->fontSize = pop.amount.empty() ? kLoneNoteSize : kNoteSize;
  slot.note->gameObject().localPosition.y = pop.amount.empty() ? 0 : -kNoteBelow;
  slot.root->SetActive(true);
  // Placed at once, since a reused slot still has the height and alpha of its last pop.
  Place(slot);
}

void HitNumbers::Update() {
  float dt = DeltaTime();
  for (Slot& slot : slots) {
    if (!slot.root || !slot.root->ActiveSelf()) continue;
    slot.age += dt;
    if (slot.age >= kLifetime) {
      slot.root->SetActive(false);
      continue;
    }
    Place(slot);
  }
}

// Rising as it ages, easing out, and fading once past kFadeFrom of its life.
void HitNumbers::Place(Slot& slot) const {
  float t = std::clamp(slot.age / kLifetime, 0.0f, 1.0f);
  // Halfway through its life (t = 0.5) the slot has already risen 0.75 * 70 = 52.5.
  slot.root->localPosition.y = kRise * (1 - (1 - t) * (1 - t));
  float a = Alpha(slot.age);
  // Replaces whatever alpha the pop's colour came with.
  slot.amount->color.a = a;
  slot.note->color.a = a;
}

void HitNumbers::Reflect(engine::Reflection& r) {
  r.Value("shown", [this] {
    nlohmann::json shown = nlohmann::json::array();
    for (const Slot& slot : slots)
      if (slot.root && slot.root->ActiveSelf())
        shown.push_back({{"amount", slot.amount ? slot.amount->text : ""},
                         {"note", slot.note ? slot.note->text : ""}});
    return shown;
  });
}
