#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EventSystem.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "level/SceneList.h"
#include "puzzle3d/Grid.h"
#include "puzzle3d/Tile.h"
#include "tests/app/GameTest.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// Screen rectangle of a picture on a canvas, y up.
struct Rect {
  float left, bottom, right, top;
  bool Contains(Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
  bool Overlaps(const Rect& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
};

Rect RectOf(const GameObject& o) {
  const auto* g = o.GetComponent<engine::Graphic>();
  const engine::Vec3 at = o.Position();
  const Vec2 half = g ? Vec2{g->size.x / 2, g->size.y / 2} : Vec2{};
  return {at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
}

// The two side boards as the home page opens them, each with the line that tells the player what
// to do there: on the screen, clear of the board's controls and of its pieces.
class SideBoardsTest : public GameTest {
 protected:
  void OpenFromHome(const char* control) {
    ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
    engine.RunFrames(2);
    GameObject* button = engine.Find(std::string("Canvas/HomePage/") + control);
    ASSERT_NE(button, nullptr) << control;
    Tap({button->Position().x, button->Position().y});
  }
  void Tap(Vec2 at) {
    engine.Events().PointerDown(at, 0, true);
    engine.Events().PointerUp(at, 0, true);
    engine.RunFrames(3);
  }
  // The immediate-mode layer's buttons of this frame, by caption.
  std::vector<std::pair<std::string, Rect>> GuiButtons() const {
    std::vector<std::pair<std::string, Rect>> out;
    if (GameObject* layer = engine.Find("ImmediateGui"))
      for (GameObject* button : layer->Children())
        if (button->ActiveInHierarchy())
          out.emplace_back(button->Child(0)->GetComponent<engine::Text>()->text, RectOf(*button));
    return out;
  }
  void TapGui(const std::string& caption) {
    for (const auto& [text, r] : GuiButtons())
      if (text == caption) return Tap({(r.left + r.right) / 2, (r.bottom + r.top) / 2});
    ADD_FAILURE() << "no button " << caption;
  }
  // The line's frame, checked on the screen and clear of every control drawn over the scene.
  Rect GoalOnTheScreen() {
    GameObject* goal = engine.Find("Canvas/Goal");
    EXPECT_NE(goal, nullptr) << engine.ActiveSceneName();
    if (!goal) return {};
    Rect r = RectOf(*goal);
    EXPECT_TRUE(Rect({0, 0, 1080, 1920}).Contains({r.left, r.bottom}) &&
                Rect({0, 0, 1080, 1920}).Contains({r.right, r.top}));
    EXPECT_FALSE(engine.Find("Canvas/Goal/Text")->GetComponent<engine::Text>()->text.empty());
    for (const auto& [text, button] : GuiButtons())
      EXPECT_FALSE(r.Overlaps(button)) << "the line lies over " << text;
    return r;
  }
  std::string GoalText() const {
    return engine.Find("Canvas/Goal/Text")->GetComponent<engine::Text>()->text;
  }
};

TEST_F(SideBoardsTest, TheSwapBoardOpensWithItsLineAboveTheBoard) {
  OpenFromHome("SwapBoard");
  ASSERT_EQ(engine.ActiveSceneName(), "Match3");
  Rect goal = GoalOnTheScreen();
  EXPECT_FALSE(goal.Overlaps(RectOf(*engine.Find("Canvas/Board"))));
}

// Each of the four boards, reached by the scene buttons in turn, tells the gesture its mode takes.
TEST_F(SideBoardsTest, EveryHexBoardOpensWithTheLineOfItsGestureClearOfItsTiles) {
  OpenFromHome("HexTube");
  for (const char* scene : {"Game1", "Game2", "Game3", "Game4"}) {
    SCOPED_TRACE(scene);
    if (std::string(scene) != "Game1") TapGui(std::string(1, "QWER"[scene[4] - '1']));
    ASSERT_EQ(engine.ActiveSceneName(), scene);
    Rect goal = GoalOnTheScreen();
    auto* grid = engine.FindObjectOfType<Puzzle3d::Grid>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(GoalText().rfind(grid->isAuto ? "Tap " : "Drag ", 0), 0u) << GoalText();
    engine::Camera* camera = engine.MainCamera();
    for (const auto& tile : grid->items) {
      engine::Vec3 s = camera->WorldToScreenPoint(tile->gameObject().Position());
      EXPECT_FALSE(goal.Contains({s.x, s.y})) << tile->gameObject().Path();
    }
  }
}

}  // namespace
