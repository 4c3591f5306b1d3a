#include <gtest/gtest.h>

#include "engine/EventSystem.h"
#include "frontend/Input.h"
#include "tests/frontend/TinyScene.h"

namespace frontend {
namespace {

TEST(Input, LetterboxMapsWindowPixelsToLogicalPointsWithYUp) {
  // A square window shows the portrait screen in a centred column.
  View v = View::Fit(1000, 1000, 1080, 1920);
  // Height limits the fit. The column is 1080 * 1000 / 1920 = 562.5 pixels wide with 218.75 on
  // either side, so logical x 540 lands on 281.25 + 218.75 = 500.
  EXPECT_FLOAT_EQ(v.scale, 1000 / 1920.0f);
  engine::Vec2 bottomLeft = v.ToLogical(v.offsetX, 1000);
  EXPECT_NEAR(bottomLeft.x, 0, 1e-3);
  EXPECT_NEAR(bottomLeft.y, 0, 1e-3);
  engine::Vec2 centre = v.ToLogical(500, 500);
  EXPECT_NEAR(centre.x, 540, 1e-3);
  EXPECT_NEAR(centre.y, 960, 1e-3);
  SDL_FPoint back = v.ToOutput(540, 1920);
  EXPECT_NEAR(back.x, 500, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
  // High-DPI: window points are half the output pixels.
  InputMapper m;
  m.SetView(View::Fit(1080, 1920, 1080, 1920), 2);
  engine::Vec2 p = m.ToLogical(270, 480);
  EXPECT_NEAR(p.x, 540, 1e-3);
  EXPECT_NEAR(p.y, 960, 1e-3);
}

TEST(Input, KeysTheScenesReadHaveTheirNames) {
  EXPECT_EQ(KeyName(SDLK_LEFT), "Left");
  EXPECT_EQ(KeyName(SDLK_RIGHT), "Right");
  EXPECT_EQ(KeyName(SDLK_q), "Q");
  EXPECT_EQ(KeyName(SDLK_r), "R");
  EXPECT_EQ(KeyName(SDLK_ESCAPE), "Escape");
  // A key without a name gives a result that tests false, so callers have to check before using
  // it.
  EXPECT_FALSE(KeyName(SDLK_F5));
}

// SDL_Event is a union, so the position must go into the member that matches the type. Zeroing
// leaves the device id at 0, which marks the event as coming from a real mouse.
SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Tiles under the straight path, in order, as a finger sampled every pixel would meet them.
std::vector<std::string> TilesAlong(engine::Engine& e, engine::Vec2 a, engine::Vec2 b) {
  std::vector<std::string> out;
  for (engine::Vec2 p : engine::SwipeSteps(a, b, 1)) {
    auto hits = e.Events().RaycastAll(p);
    if (hits.empty() || hits.front()->name.rfind("Tile", 0) != 0) continue;
    // Many samples in a row fall on the same tile, so a name is added only when it changes. Gaps
    // between tiles add nothing.
    if (out.empty() || out.back() != hits.front()->name) out.push_back(hits.front()->name);
  }
  return out;
}

TEST(Input, AFastDiagonalSwipeEntersEveryTileItCrossesInOrder) {
  engine::Engine e;
  std::vector<std::string> entered;
  frontend_test::TinyScene::Build(e, &entered);
  // A half-size window: 540 x 960 pixels show the 1080 x 1920 screen.
  View view = View::Fit(540, 960, 1080, 1920);
  InputMapper input;
  input.SetView(view, 1);
  engine::Vec2 from = frontend_test::TinyScene::TileCentre(0, 0);
  engine::Vec2 to = frontend_test::TinyScene::TileCentre(6, 5);
  SDL_FPoint a = view.ToOutput(from.x, from.y), b = view.ToOutput(to.x, to.y);
  std::vector<std::string> expected = TilesAlong(e, from, to);
  // Keeps the comparison below from passing on two empty or very short lists; going from column 0
  // to column 6 meets at least seven tiles.
  ASSERT_GE(expected.size(), 7u);

  // One sample at each end: the whole board is crossed between two frames.
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(a.x), static_cast<int>(a.y)),
               e.Events());
  input.Handle(Mouse(SDL_MOUSEMOTION, static_cast<int>(b.x), static_cast<int>(b.y)), e.Events());
  input.Handle(Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(b.x), static_cast<int>(b.y)), e.Events());
  e.RunFrames(1);
  EXPECT_EQ(entered, expected);
}

// A press turns into a drag after the same distance on the screen, however large the window
// shows the logical screen and however dense its pixels: on a phone-sized window a finger's
// wobble is far more logical pixels than on a full-sized one.
TEST(Input, ADragBeginsAfterTheSameWindowDistanceAtAnyScale) {
  struct Case {
    int outputW, outputH;
    float pixelsPerPoint;
    float pointsPerLogical;  // of the window
  };
  const Case cases[] = {
      {1080, 1920, 1, 1},
      {391, 695, 1, 695 / 1920.0f},
      {782, 1390, 2, 695 / 1920.0f},  // the same phone window at twice the pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.outputW) + " x " + std::to_string(c.outputH));
    engine::Engine e;
    std::vector<std::string> entered;
    frontend_test::TinyScene::Build(e, &entered);
    InputMapper input;
    input.SetView(View::Fit(c.outputW, c.outputH, 1080, 1920), c.pixelsPerPoint);
    (void)input.Handle(Mouse(SDL_MOUSEMOTION, 0, 0), e.Events());
    const float threshold = e.Events().dragThreshold;
    EXPECT_NEAR(threshold * c.pointsPerLogical, InputMapper::kDragSlopPoints, 1e-3);
    EXPECT_GE(threshold, InputMapper::kDragSlopPoints) << "never below a full-sized window's";
  }
}

TEST(Input, TouchesAreSeparatePointersAndMouseCopiesOfTouchesAreIgnored) {
  engine::Engine e;
  std::vector<std::string> entered;
  frontend_test::TinyScene::Build(e, &entered);
  InputMapper input;
  input.SetView(View::Fit(1080, 1920, 1080, 1920), 1);
  // SDL gives finger positions as fractions of the window, so the mapper needs the window size to
  // turn them into points.
  input.SetWindowSize(1080, 1920);
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.fingerId = 77;
  engine::Vec2 c = frontend_test::TinyScene::TileCentre(3, 3);
  touch.tfinger.x = c.x / 1080;
  // Tile centres have y up and touches have y down, so y is flipped before it is divided.
  touch.tfinger.y = (1920 - c.y) / 1920;
  EXPECT_TRUE(input.Handle(touch, e.Events()));
  SDL_Event copy = Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  // SDL can send a mouse event for each touch under this id. Handling it as well would press a
  // second time for the same finger.
  copy.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(input.Handle(copy, e.Events()));
  e.RunFrames(1);
  // Finger id 77 shows up as pointer 0, so SDL's ids are not used as pointer numbers.
  EXPECT_TRUE(e.Events().PointerHeld(0));
  EXPECT_EQ(entered, (std::vector<std::string>{"Tile3_3"}));
}

}  // namespace
}  // namespace frontend
