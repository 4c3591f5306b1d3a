/*
 * Checks two pieces of feedback frame by frame: a badge with the length of the chain being drawn,
 * and a rating word that pops in with a colour of its own. The components react in their frame
 * step, so the tests first change the chain or the text, then run at least one frame, and only
 * then look at the label, its place, scale and colour.
 */
#include "board/ChainFeedback.h"

#include <gtest/gtest.h>

#include "board/TileCode.h"
#include "engine/Ui.h"
#include "tests/board/BoardFixture.h"

namespace {

class ChainCounterTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    // The counter's component sits on the parent, so hiding the badge leaves the counter's own
    // object active.
    engine::GameObject& counter = engine.CreateObject("ChainCount");
    badge = &engine.CreateObject("Badge", &counter);
    label = &badge->AddComponent<engine::Text>();
    auto& c = counter.AddComponent<ChainCounter>();
    c.gameManager = gm;
    c.badge = badge;
    c.label = label;
    behaviour = &c;
  }
  engine::GameObject* badge = nullptr;
  engine::Text* label = nullptr;
  ChainCounter* behaviour = nullptr;
};

TEST_F(ChainCounterTest, ShowsTheLengthBesideTheLastTileWhileAChainIsDrawn) {
  FillWithoutChains();
  for (int r = 0; r < 5; ++r)
    SetCode(0, r, TileCode::Yellow);
  Frames(1);
  EXPECT_FALSE(badge->ActiveSelf()) << "no chain";
  Offer({{0, 0}});
  Frames(1);
  EXPECT_FALSE(badge->ActiveSelf()) << "one tile is no chain yet";
  // Starting from white also pins the colour at length 2: no change is expected there, so the
  // label must still be white.
  engine::Color before = engine::Color::White();
  for (int length = 2; length <= 5; ++length) {
    SCOPED_TRACE(length);
    // One tile joins per pass: length 2 offers row 1 and length 5 offers row 4, so the badge has
    // to climb a row each time.
    Offer({{0, length - 1}});
    Frames(1);
    ASSERT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(label->text, std::to_string(length));
    engine::Vec3 expected = WorldOf(0, length - 1) + behaviour->offset;
    EXPECT_LT(engine::Vec3::Distance(behaviour->gameObject().Position(), expected), 1e-4f);
    // The colour changes where the chain starts to clear, and again where it leaves a bomb.
    bool newColour = length == 3 || length == 5;
    EXPECT_EQ(!(label->color == before), newColour);
    before = label->color;
  }
  Release();
  Frames(1);
  EXPECT_FALSE(badge->ActiveSelf());
}

TEST(RatingPopTest, TheWordGetsItsColourAndPopsEachTimeItShows) {
  engine::Engine engine;
  engine::GameObject& label = engine.CreateObject("Resulttext");
  auto& text = label.AddComponent<engine::Text>();
  label.AddComponent<RatingPop>();
  std::vector<engine::Color> colours;
  for (const char* word : {"Good", "Perfect", "Excellent"}) {
    SCOPED_TRACE(word);
    text.text = word;
    text.enabled = true;
    engine.RunFrames(1);
    EXPECT_LT(label.localScale.x, 1) << "it starts small";
    float peak = 0;
    // The scale has to overshoot: within these twelve frames it must pass 1.1, and after 0.3 s
    // more it must rest at exactly 1.
    for (int f = 0; f < 12; ++f) {
      engine.RunFrames(1);
      peak = std::max(peak, label.localScale.x);
    }
    EXPECT_GT(peak, 1.1f);
    engine.RunFor(0.3);
    EXPECT_FLOAT_EQ(label.localScale.x, 1);
    for (const engine::Color& c : colours)
      EXPECT_FALSE(c == text.color) << "two words share a colour";
    colours.push_back(text.color);
    // Switched off for a frame so that the next word is shown afresh, which has to start the pop
    // from a small scale again.
    text.enabled = false;
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(label.localScale.x, 1);
  }
}

}  // namespace
