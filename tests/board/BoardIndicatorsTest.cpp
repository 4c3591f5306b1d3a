/*
 * Checks two small indicators that poll a value and show or hide something accordingly: the rating
 * label follows its animator's State, and the hint badge follows the ShowHint pref. Each test
 * changes the value, lets the engine run and looks at the result.
 */
#include <gtest/gtest.h>

#include "board/HintBadge.h"
#include "board/RatingLabel.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"
#include "fx/Scaler.h"
#include "progression/SaveKeys.h"

namespace {

TEST(RatingLabelTest, ShownOnlyWhileTheAnimatorHoldsStateOne) {
  engine::Engine engine;
  engine::GameObject& label = engine.CreateObject("Resulttext");
  auto& text = label.AddComponent<engine::Text>();
  auto& animator = label.AddComponent<engine::Animator>();
  label.AddComponent<RatingLabel>();
  // Returns to state 1 at the end, so a label that could be hidden but not shown again would fail.
  for (auto [state, shown] : {std::pair{1, true}, {0, false}, {2, false}, {1, true}}) {
    animator.SetInteger("State", state);
    engine.RunFrames(1);
    EXPECT_EQ(text.enabled, shown) << state;
  }
}

TEST(HintBadgeTest, FollowsTheUsedFreeHint) {
  engine::Engine engine;
  engine::GameObject& badge = engine.CreateObject("AdonHint");
  engine.CreateObject("HintButton").AddComponent<HintBadge>().badge = &badge;
  // Going back to 0 shows that the badge follows the pref both ways.
  for (int used : {0, 1, 0}) {
    engine.Prefs().SetInt(SaveKeys::ShowHint, used);
    engine.RunFrames(1);
    EXPECT_EQ(badge.ActiveSelf(), used != 0) << used;
  }
}

TEST(HintBadgeTest, PulsesTheButtonUntilTheFreeHintIsUsedThenSettlesItsSize) {
  engine::Engine engine;
  engine::GameObject& button = engine.CreateObject("HintButton");
  auto& pulse = button.AddComponent<Scaler>();
  button.AddComponent<HintBadge>().pulse = &pulse;
  engine.RunFor(0.2);
  EXPECT_TRUE(pulse.IsPulsing);
  EXPECT_GT(button.localScale.x, 1.05f);
  engine.Prefs().SetInt(SaveKeys::ShowHint, 1);
  engine.RunFor(1);
  EXPECT_FALSE(pulse.IsPulsing);
  // An exact comparison: the button must return to its full size and not stop somewhere within a
  // pulse.
  EXPECT_EQ(button.localScale, engine::Vec3::One());
}

}  // namespace
