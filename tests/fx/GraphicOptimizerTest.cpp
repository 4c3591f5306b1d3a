/*
 * Runs one frame at widths on both sides of the 720 limit, with a new engine for each so no object
 * carries over.
 */
#include "fx/GraphicOptimizer.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

TEST(GraphicOptimizerTest, DropsItsDecorationOnScreensUpTo720PixelsWide) {
  for (auto [width, kept] : {std::pair{720.0f, false}, {721.0f, true}, {480.0f, false}}) {
    SCOPED_TRACE(width);
    engine::Engine engine;
    engine.SetScreenSize({width, 1280});
    engine::GameObject& decoration = engine.CreateObject("Torches");
    engine::GameObject& flame = engine.CreateObject("Flame", &decoration);
    decoration.AddComponent<GraphicOptimizer>();
    // References that turn false once their object is destroyed, so they can be tested after the
    // frame.
    engine::Ref<engine::GameObject> whole(&decoration), part(&flame);
    engine.RunFrames(1);
    EXPECT_EQ(static_cast<bool>(whole), kept);
    EXPECT_EQ(static_cast<bool>(part), kept);
  }
}

}  // namespace
