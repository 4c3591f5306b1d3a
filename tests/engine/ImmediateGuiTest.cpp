/*
 * Drives the immediate-mode GUI layer from pointer input to drawn objects. A test behaviour calls
 * Button in OnGUI, so both the hit test and the drawing come from that one call, repeated on each
 * pass. The fixture queues a pointer sample, steps one frame so that the pass sees it, and then
 * reads the behaviour's counters. Rectangles count y down from the top, while the pointer samples
 * and object positions count it up from the bottom, so each test converts between the two.
 */
#include "engine/ImmediateGui.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Ui.h"

namespace engine {
namespace {

// Two buttons of the kind a board's controls use: a click button and a held flag read from the
// pass's raw events.
class Controls : public Behaviour {
 public:
  int clicks = 0;
  bool held = false;
  std::vector<GuiEvent> seen;
  void OnGUI() override {
    if (engine().Gui().Button({10, 10, 50, 40}, "Q")) ++clicks;
    GuiRect turn{10, 170, 50, 40};
    engine().Gui().Button(turn, "<");
    for (const GuiEvent& e : engine().Gui().Events()) {
      seen.push_back(e);
      // Only events over the turn button change the flag, so a release elsewhere leaves it set.
      if (!turn.Contains(e.position)) continue;
      if (e.type == GuiEvent::Type::MouseDown) held = true;
      if (e.type == GuiEvent::Type::MouseUp) held = false;
    }
  }
};

class ImmediateGuiTest : public ::testing::Test {
 protected:
  // The reference is bound from the engine, so engine must stay declared before controls. The step
  // gives the layer a first pass, which makes the overlay objects exist before a test body runs.
  ImmediateGuiTest() : controls(engine.CreateObject("Board").AddComponent<Controls>()) {
    engine.Step(engine::kFixedStep);
  }
  // Top-left pixel coordinates, as the layer's rectangles are given.
  Vec2 Screen(float x, float y) { return {x, engine.ScreenSize().y - y}; }
  void Press(float x, float y) {
    engine.Events().PointerDown(Screen(x, y));
    engine.Step(engine::kFixedStep);
  }
  void Release(float x, float y) {
    engine.Events().PointerUp(Screen(x, y));
    engine.Step(engine::kFixedStep);
  }
  Engine engine;
  Controls& controls;
};

TEST_F(ImmediateGuiTest, AClickNeedsPressAndReleaseOnTheButton) {
  const struct {
    Vec2 press, release;
    int clicks;
  } cases[] = {
      {{20, 20}, {30, 30}, 1},   // inside, inside
      {{20, 20}, {200, 30}, 0},  // released elsewhere
      {{200, 20}, {20, 20}, 0},  // pressed elsewhere
      {{10, 10}, {59, 49}, 1},   // the top-left edge is inside, the far edges just inside
      {{60, 20}, {60, 20}, 0},   // the right edge is outside
  };
  for (auto& c : cases) {
    // The cases share one behaviour, so the count starts again from zero for each.
    controls.clicks = 0;
    Press(c.press.x, c.press.y);
    Release(c.release.x, c.release.y);
    EXPECT_EQ(controls.clicks, c.clicks) << c.press.x << "," << c.press.y;
  }
}

TEST_F(ImmediateGuiTest, RawEventsComeTopLeftAndAHeldFlagSurvivesAReleaseOutside) {
  Press(20, 180);
  ASSERT_FALSE(controls.seen.empty());
  EXPECT_EQ(controls.seen.back().type, GuiEvent::Type::MouseDown);
  EXPECT_FLOAT_EQ(controls.seen.back().position.y, 180);
  EXPECT_TRUE(controls.held);
  Release(300, 600);
  EXPECT_TRUE(controls.held) << "a release outside the button leaves the flag set";
  Press(20, 180);
  Release(20, 180);
  EXPECT_FALSE(controls.held);
}

TEST_F(ImmediateGuiTest, ButtonsAreDrawnAsOverlayObjectsOnlyWhileCalled) {
  GameObject* overlay = engine.Find("ImmediateGui");
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(overlay->ChildCount(), 2);
  GameObject* q = overlay->Child(0);
  EXPECT_TRUE(q->ActiveInHierarchy());
  EXPECT_EQ(q->Child(0)->GetComponent<Text>()->text, "Q");
  // The rectangle {10, 10, 50, 40} has its centre at x = 10 + 25 and y = 10 + 20 from the top,
  // hence 35 and the screen height less 30.
  EXPECT_EQ(q->Position(), (Vec3{35, engine.ScreenSize().y - 30, 0}));
  EXPECT_FALSE(q->GetComponent<Image>()->raycastTarget);
  controls.enabled = false;
  engine.Step(engine::kFixedStep);
  EXPECT_FALSE(q->ActiveInHierarchy());
}

}  // namespace
}  // namespace engine
