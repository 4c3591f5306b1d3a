#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

// Numbers that rise from where a blow lands and fade out within a second. Its few slots are
// taken in turn, so blows that land in quick succession each keep their own.
class HitNumbers : public engine::Behaviour {
 public:
  // One blow as shown: its amount ("-18", "+25", or empty when nothing got through), a word on
  // how it was guarded ("Resisted", "Shielded", or empty), the colour and the amount's size.
  struct Pop {
    std::string amount;
    std::string note;
    engine::Color colour;
    float fontSize = 56;
  };
  // A slot: an object, hidden until a blow, whose text shows the amount, with a child text for
  // the note.
  struct Slot {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> amount;
    engine::Ref<engine::Text> note;
    float age = 0;
  };
  std::vector<Slot> slots;

  // Seconds a number is shown; it starts to fade at kFadeFrom of that and rises kRise of its own
  // pixels on the way.
  static constexpr float kLifetime = 0.9f;
  static constexpr float kFadeFrom = 0.55f;
  static constexpr float kRise = 70;
  // The note's size under an amount, and alone.
  static constexpr float kNoteSize = 34;
  static constexpr float kLoneNoteSize = 44;

  void Show(const Pop& pop);

  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "HitNumbers"; }

 private:
  void Place(Slot& slot) const;
  size_t next_ = 0;
};
