/*
 * Checks how queued pointer samples become events on UI objects, and how button listeners and
 * swipe steps behave. Each Listener declares the events it handles and writes those it receives
 * into one shared log. A test queues samples, runs a frame to deliver them, and then takes the log
 * and compares it whole, so a missing, extra or reordered event fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Ui.h"

namespace engine {
namespace {

// Writes every pointer event it declares to a shared log as "Kind:Object".
class Listener : public Behaviour {
 public:
  std::uint32_t handles = 0;
  std::vector<std::string>* log = nullptr;

  // The mask decides which object an event goes to: a drag that starts on C passes over it, since
  // C declares no drag bits, and reaches S.
  std::uint32_t PointerHandlers() const override { return handles; }
  void OnPointerDown(const PointerEvent&) override { Note("Down"); }
  void OnPointerUp(const PointerEvent&) override { Note("Up"); }
  void OnPointerEnter(const PointerEvent&) override { Note("Enter"); }
  void OnPointerExit(const PointerEvent&) override { Note("Exit"); }
  void OnPointerClick(const PointerEvent&) override { Note("Click"); }
  void OnBeginDrag(const PointerEvent&) override { Note("BeginDrag"); }
  void OnDrag(const PointerEvent&) override { Note("Drag"); }
  void OnEndDrag(const PointerEvent&) override { Note("EndDrag"); }

 private:
  void Note(const char* kind) { log->push_back(std::string(kind) + ":" + gameObject().name); }
};

// One canvas: two buttons A (left) and B (right), and a scroller S whose picture child C
// handles only presses and hovering, so its drags go up to S.
class PointerTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kAll =
      kPointerDown | kPointerUp | kPointerEnter | kPointerExit | kPointerClick | kAnyDrag;

  // A and B stand 300 apart with images 200 wide, so neither covers the other's position. S is
  // enlarged to 600 by 600 to leave room on it beside C for a further child.
  PointerTest() {
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Add(canvas, "A", {200, 200}, kAll);
    Add(canvas, "B", {500, 200}, kAll);
    GameObject& s = Add(canvas, "S", {300, 1000}, kAnyDrag | kPointerEnter | kPointerExit);
    s.GetComponent<Image>()->size = {600, 600};
    Add(s, "C", {300, 1000}, kPointerDown | kPointerUp | kPointerEnter | kPointerExit);
  }

  GameObject& Add(GameObject& parent, const char* name, Vec2 at, std::uint32_t handles) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetPosition({at.x, at.y, 0});
    o.AddComponent<Image>().size = {200, 200};
    Listener& l = o.AddComponent<Listener>();
    l.handles = handles;
    // The log must be set before any frame runs, since Note writes through the pointer without a
    // check.
    l.log = &log;
    return o;
  }

  // Samples are delivered at the start of the next frame.
  void Frame() { engine.Step(engine::kFixedStep); }
  // Empties the log as it returns it, so each expectation covers only what came since the last
  // Take.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  // Declared before the engine and so destroyed after it: the listeners' pointers stay valid for
  // as long as the engine holds them.
  std::vector<std::string> log;
  Engine engine;
};

using Log = std::vector<std::string>;

TEST_F(PointerTest, TapOnOneObjectPressesReleasesAndClicksIt) {
  engine.Events().PointerDown({200, 200});
  EXPECT_TRUE(log.empty()) << "queued until the next frame";
  Frame();
  EXPECT_EQ(Take(), (Log{"Enter:A", "Down:A"}));
  engine.Events().PointerUp({205, 195});
  Frame();
  EXPECT_EQ(Take(), (Log{"Up:A", "Click:A"}));
}

TEST_F(PointerTest, ReleaseOverAnotherObjectGoesToThePressedOneWithoutClick) {
  // All three samples wait for the same frame and are still handled one by one. The move of 300
  // pixels changes the hover first and then starts A's drag; the release goes to A, but no click
  // follows because the pointer is over B.
  engine.Events().PointerDown({200, 200});
  engine.Events().PointerMove({500, 200});
  engine.Events().PointerUp({500, 200});
  Frame();
  EXPECT_EQ(Take(), (Log{"Enter:A", "Down:A", "Exit:A", "Enter:B", "BeginDrag:A", "Drag:A", "Up:A",
                         "EndDrag:A"}));
}

TEST_F(PointerTest, DragBeginsAfterTheThresholdAndGoesToTheNearestAncestorHandler) {
  engine.Events().PointerDown({300, 1000});
  engine.Events().PointerMove({305, 1000});  // below the 8 pixel threshold
  Frame();
  EXPECT_EQ(Take(), (Log{"Enter:C", "Enter:S", "Down:C"})) << "hover enters parents too";
  // Distance counts from the press, not from the last sample: 310 is 10 pixels from 300, past the
  // threshold, though only 5 from the previous move. The sample that begins the drag also delivers
  // the first Drag, so two moves give two Drags.
  engine.Events().PointerMove({310, 1000});
  engine.Events().PointerMove({320, 1000});
  engine.Events().PointerUp({320, 1000});
  Frame();
  EXPECT_EQ(Take(), (Log{"BeginDrag:S", "Drag:S", "Drag:S", "Up:C", "EndDrag:S"}));
}

// A button on something that scrolls: a finger's jitter still taps it, but once its press has
// become the scroller's drag the release clicks nothing, even back where it began.
TEST_F(PointerTest, APressThatBecameADragClicksNothing) {
  // K lies 200 pixels to the right of C, clear of its 200 wide image. It declares only clicks, so
  // the hover and drag entries in the log come from its parent S.
  Add(*engine.Find("Canvas/S"), "K", {500, 1100}, kPointerClick);
  struct Case {
    const char* what;
    std::vector<Vec2> moves;
    Log expected;
  };
  // Jitter of (5, 3) is about 5.8 pixels, below the threshold of 8, so the click stands. The
  // second case goes 60 pixels away and returns; the drag it began is not undone by ending at
  // distance 0.
  const Case cases[] = {
      {"jitter", {{505, 1103}}, {"Enter:S", "Click:K", "Exit:S"}},
      {"out and back",
       {{500, 1160}, {500, 1100}},
       {"Enter:S", "BeginDrag:S", "Drag:S", "Drag:S", "EndDrag:S", "Exit:S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.Events().PointerDown({500, 1100}, 0, true);
    for (Vec2 p : c.moves)
      engine.Events().PointerMove(p, 0, true);
    // The finger lifts where its last move left it, so the release itself adds no movement.
    engine.Events().PointerUp(c.moves.back(), 0, true);
    Frame();
    EXPECT_EQ(Take(), c.expected);
  }
}

TEST_F(PointerTest, TouchReleaseLeavesWhatWasHovered) {
  engine.Events().PointerDown({200, 200}, 0, true);
  engine.Events().PointerUp({200, 200}, 0, true);
  Frame();
  EXPECT_EQ(Take(), (Log{"Enter:A", "Down:A", "Up:A", "Click:A", "Exit:A"}));
}

TEST_F(PointerTest, PressedObjectRemovedBeforeReleaseGetsNothingMore) {
  engine.Events().PointerDown({200, 200});
  Frame();
  Take();
  // The frame after Destroy lets the removal finish before more input arrives. The move of 15
  // pixels would have begun a drag on A, and the release would have ended it, had A still been
  // there.
  engine.Destroy(engine.Find("Canvas/A"));
  Frame();
  engine.Events().PointerMove({215, 200});
  engine.Events().PointerUp({215, 200});
  Frame();
  EXPECT_TRUE(Take().empty());
}

// A listener is registered together with an owning object. Once that owner is destroyed and a
// frame has run, the button no longer calls it: two clicks log menu, shop and then only menu.
TEST(ButtonTest, ListenersGoWithTheirOwners) {
  Engine engine;
  GameObject& button = engine.CreateObject("Button");
  auto& clickable = button.AddComponent<Button>();
  GameObject& menu = engine.CreateObject("Menu");
  GameObject& shop = engine.CreateObject("Shop");
  std::vector<std::string> log;
  clickable.AddListener(menu, [&] { log.push_back("menu"); });
  clickable.AddListener(shop, [&] { log.push_back("shop"); });
  clickable.Click();
  engine.Destroy(&shop);
  engine.RunFrames(1);
  clickable.Click();
  EXPECT_EQ(log, (std::vector<std::string>{"menu", "shop", "menu"}));
  EXPECT_EQ(clickable.onClick.size(), 1u) << "the removed owner's listener is dropped";
}

// Checks how a long swipe is cut into samples, including a slanted one with negative coordinates
// and one of no length. Even from (5, 5) to (5, 5) there must be one step, or the end position
// would not be delivered.
TEST(SwipeStepsTest, NeverJumpFartherThanTheStepAndEndOnTheSample) {
  struct Case {
    Vec2 from, to;
  };
  for (Case c : {Case{{0, 0}, {95, 0}}, Case{{10, 10}, {-300, 420}}, Case{{5, 5}, {5, 5}},
                 Case{{0, 0}, {10, 0}}}) {
    std::vector<Vec2> steps = SwipeSteps(c.from, c.to);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), c.to);
    Vec2 prev = c.from;
    for (Vec2 p : steps) {
      // The small allowance covers float rounding in the length of a slanted step.
      EXPECT_LE((p - prev).Length(), kSwipeStep + 0.001f);
      prev = p;
    }
  }
}

}  // namespace
}  // namespace engine
