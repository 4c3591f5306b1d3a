/*
 * Steps the engine frame by frame to pin down when the loading label's dots change, with and
 * without a label.
 */
#include "fx/LoadingText.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace {

constexpr int kFramesPerStep = 15;  // a quarter second at 60 frames a second

TEST(LoadingTextTest, AddsADotEveryQuarterSecondAndStartsOverAfterThree) {
  engine::Engine engine;
  engine::GameObject& o = engine.CreateObject("LoadingLabel");
  auto& label = o.AddComponent<engine::Text>();
  label.text = "Loading";
  auto& dots = o.AddComponent<LoadingText>();
  // The first frame starts the count, so changes fall on frames 16, 31, 46 and so on.
  engine.RunFrames(1);
  std::string shown = "Loading";
  for (const char* next :
       {"Loading ", "Loading .", "Loading ..", "Loading ...", "Loading ", "Loading ."}) {
    engine.RunFrames(kFramesPerStep - 1);
    EXPECT_EQ(label.text, shown) << "early, before " << next;
    engine.RunFrames(1);
    EXPECT_EQ(label.text, next);
    shown = next;
  }
  // The pointer is one past the dots shown: six steps end on "Loading .", so it is 2.
  EXPECT_EQ(dots.pointer, 2);
}

TEST(LoadingTextTest, WithoutALabelTheDotsCountOnUnseen) {
  engine::Engine engine;
  auto& dots = engine.CreateObject("Bare").AddComponent<LoadingText>();
  engine.RunFrames(1 + 3 * kFramesPerStep);
  EXPECT_EQ(dots.pointer, 3);
  EXPECT_FALSE(dots.tex);
}

}  // namespace
