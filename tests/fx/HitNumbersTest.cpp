#include "fx/HitNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

// Two slots, as the scene builder gives them: an object with the amount's text and a note's.
HitNumbers& TwoSlots(engine::Engine& engine) {
  engine::GameObject& o = engine.CreateObject("Numbers");
  auto& numbers = o.AddComponent<HitNumbers>();
  for (const char* name : {"Pop0", "Pop1"}) {
    engine::GameObject& slot = engine.CreateObject(name);
    slot.SetParent(&o);
    engine::GameObject& note = engine.CreateObject("Note");
    note.SetParent(&slot);
    slot.SetActive(false);
    numbers.slots.push_back(
        {&slot, &slot.AddComponent<engine::Text>(), &note.AddComponent<engine::Text>()});
  }
  return numbers;
}

std::vector<std::string> Shown(const HitNumbers& numbers) {
  std::vector<std::string> shown;
  for (const auto& slot : numbers.slots)
    if (slot.root->ActiveSelf()) shown.push_back(slot.amount->text + slot.note->text);
  return shown;
}

// Blows in quick succession each keep their own number for its whole life, the oldest giving its
// slot to a new one when all are taken; each fades out before it goes.
TEST(HitNumbersTest, EachBlowKeepsItsNumberForItsOwnLifeAndTheOldestMakesRoom) {
  engine::Engine engine;
  HitNumbers& numbers = TwoSlots(engine);
  engine.RunFrames(1);
  numbers.Show({"-10", "", {}, 60});
  engine.RunFor(0.4);
  EXPECT_EQ(numbers.slots[0].amount->color.a, 1);
  numbers.Show({"", "Shielded", {}, 60});
  EXPECT_EQ(Shown(numbers), (std::vector<std::string>{"-10", "Shielded"}));
  engine.RunFor(0.3);  // the first is fading
  EXPECT_GT(numbers.slots[0].amount->color.a, 0);
  EXPECT_LT(numbers.slots[0].amount->color.a, 1);
  EXPECT_GT(numbers.slots[0].root->localPosition.y, numbers.slots[1].root->localPosition.y);
  numbers.Show({"+25", "", {}, 54});  // both taken: the oldest slot is given up
  EXPECT_EQ(Shown(numbers), (std::vector<std::string>{"+25", "Shielded"}));
  engine.RunFor(0.7);  // past the second's 0.9 s, within the third's
  EXPECT_EQ(Shown(numbers), (std::vector<std::string>{"+25"}));
  engine.RunFor(0.3);
  EXPECT_TRUE(Shown(numbers).empty());
}

}  // namespace
