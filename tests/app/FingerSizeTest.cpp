#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Harness.h"
#include "engine/Behaviour.h"
#include "engine/EventSystem.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "engine/WorldPose.h"
#include "puzzle3d/Grid.h"
#include "tests/app/GameTest.h"

// Every control a finger presses and every text a player reads, in every scene a player can
// open, measured on the smallest phone screen the layout is held to. The controls are found by
// walking what each scene shows (anything the hit test leads to a pointer handler, and the
// immediate-mode layer's buttons), so a control added later is held to the same sizes.
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr std::uint32_t kAnyPointer =
    engine::kPointerDown | engine::kPointerClick | engine::kAnyDrag;

float PhonePixels(float logical) {
  return logical * engine::kPhoneScreenScale;
}

struct Box {
  float left = 0, bottom = 0, right = 0, top = 0;
  float Width() const { return right - left; }
  float Height() const { return top - bottom; }
  float ShortSide() const { return std::min(Width(), Height()); }
  Vec2 Centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
  // The part a finger can reach.
  Box OnScreenPart() const {
    return {std::max(left, 0.0f), std::max(bottom, 0.0f), std::min(right, engine::kLogicalScreen.x),
            std::min(top, engine::kLogicalScreen.y)};
  }
  bool WhollyOnScreen() const {
    return left >= 0 && bottom >= 0 && right <= engine::kLogicalScreen.x &&
           top <= engine::kLogicalScreen.y;
  }
  bool OnScreen() const {
    Vec2 c = Centre();
    return c.x > 0 && c.x < engine::kLogicalScreen.x && c.y > 0 && c.y < engine::kLogicalScreen.y;
  }
};

// Where a drawn picture or text lies on the screen, y up.
Box ScreenBox(const engine::DrawItem& item, const engine::Camera* camera) {
  const auto& g = static_cast<const engine::Graphic&>(*item.renderable);
  const GameObject& o = g.gameObject();
  const engine::WorldPose pose{o.Position(), o.Rotation(), o.LossyScale()};
  Box box{1e9f, 1e9f, -1e9f, -1e9f};
  for (float fx : {0.0f, 1.0f})
    for (float fy : {0.0f, 1.0f}) {
      Vec3 local{(fx - g.pivot.x) * g.size.x, (fy - g.pivot.y) * g.size.y, 0};
      Vec3 at = pose.TransformPoint(local);
      if (!item.screenSpace && camera) at = camera->WorldToScreenPoint(at);
      box.left = std::min(box.left, at.x);
      box.right = std::max(box.right, at.x);
      box.bottom = std::min(box.bottom, at.y);
      box.top = std::max(box.top, at.y);
    }
  return box;
}

std::string Describe(float logicalW, float logicalH) {
  std::ostringstream s;
  s.precision(3);
  s << PhonePixels(logicalW) << " x " << PhonePixels(logicalH) << " px";
  return s.str();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines)
    all += line + "\n";
  return all;
}

class FingerSizeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(true);
    // A phone that can vibrate, so that the settings show their switch.
    engine.Platform().Vibration().SetMotor([](int) {});
    // A player who has played a few levels: the map opens on them and the home page leads on.
    Run({"pref PlayCount int 2", "pref LastLevel int 5", "pref AdsOff int 1"});
  }

  void Run(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines)
      ASSERT_TRUE(harness.RunLine(line, ++lineNumber)) << line << "\n" << err.str();
  }

  // Every control and text shown now; each fault is told once, with the place it was met.
  void Measure(const std::string& where) {
    const engine::Camera* camera = engine.MainCamera();
    std::map<GameObject*, Box> touch;   // each control's largest touch area
    std::set<GameObject*> scrolledOut;  // controls whose own picture the screen's edge cuts
    auto widen = [&touch](GameObject* control, const Box& box) {
      auto [it, added] = touch.emplace(control, box);
      if (!added && box.ShortSide() > it->second.ShortSide()) it->second = box;
    };
    GameObject* gui = engine.Find("ImmediateGui");
    for (const engine::DrawItem& item : engine::BuildDrawList(engine)) {
      auto* g = dynamic_cast<engine::Graphic*>(item.renderable);
      if (!g || !g->enabled) continue;
      GameObject* o = &g->gameObject();
      Box box = ScreenBox(item, camera);
      if (!box.OnScreen()) continue;
      if (g->raycastTarget)
        if (GameObject* control = engine::FindHandler(o, kAnyPointer)) {
          widen(control, box.OnScreenPart());
          if (control == o && !box.WhollyOnScreen()) scrolledOut.insert(control);
        }
      // The immediate-mode layer's buttons are pressed through their rectangles, not the hit
      // test: each picture of the layer is one.
      if (gui && o->Parent() == gui) widen(o, box.OnScreenPart());
      if (auto* text = dynamic_cast<engine::Text*>(g)) CheckText(where, *text, box);
    }
    // Of a control drawn within the screen, only the part of its touch area on the screen
    // counts; one half scrolled away is measured when it comes into view.
    for (const auto& [control, box] : touch)
      if (!scrolledOut.contains(control)) CheckControl(where, *control, box, gui);
  }

  void CheckText(const std::string& where, const engine::Text& text, const Box& box) {
    if (text.text.empty() || text.color.a <= 0 || text.size.y <= 0) return;
    float shown = text.fontSize * box.Height() / text.size.y;
    if (shown + 0.05f >= engine::kReadableFontSize) return;
    Fault(where, text.gameObject(),
          "text \"" + text.text + "\" at " + std::to_string(PhonePixels(shown)) + " px");
  }

  void CheckControl(const std::string& where, GameObject& control, const Box& box,
                    const GameObject* gui) {
    if (box.ShortSide() + 0.05f < engine::kFingerSide)
      Fault(where, control, "touch area " + Describe(box.Width(), box.Height()));
    if (control.Parent() == gui) return;
    // A neighbour's touch area, grown round it beyond its picture, must not take the presses
    // meant for this control's picture: at its middle, what lies above the first of the
    // control's own targets is no such area.
    GameObject* taker = nullptr;
    for (GameObject* hit : engine.Events().RaycastAll(box.Centre())) {
      GameObject* handler = engine::FindHandler(hit, kAnyPointer);
      if (handler == &control) {
        if (taker) Fault(where, control, "its middle is taken by " + taker->Path());
        return;
      }
      bool grownArea = hit->GetComponent<engine::HitArea>() && handler != hit;
      if (!grownArea) return;  // a page or another control lies over it
      if (!taker) taker = handler;
    }
  }

  void Fault(const std::string& where, const GameObject& o, const std::string& what) {
    std::string key = o.Path() + ": " + what;
    if (told.insert(key).second) faults.push_back(where + ": " + key);
  }

  // The paths of the controls directly shown under `root` now.
  std::vector<std::string> ButtonsUnder(const std::string& root) {
    std::vector<std::string> paths;
    if (GameObject* o = engine.Find(root))
      for (engine::Button* b : o->GetComponentsInChildren<engine::Button>())
        paths.push_back(b->gameObject().Path());
    return paths;
  }

  // Each page the scene's canvas holds closed (a panel with a control of its own), opened in
  // turn over the scene as it stands: what the scene's own events would open.
  void MeasureEveryClosedPage(const std::string& where, const std::string& canvasPath) {
    GameObject* canvas = engine.Find(canvasPath);
    ASSERT_NE(canvas, nullptr) << canvasPath;
    for (GameObject* page : canvas->Children()) {
      if (page->ActiveSelf() || page->GetComponentsInChildren<engine::Behaviour>(true).empty())
        continue;
      page->SetActive(true);
      engine.RunFrames(1);
      Measure(where + " with " + page->name);
      page->SetActive(false);
      engine.RunFrames(1);
    }
  }

  std::ostringstream out, err;
  Harness harness{engine, out, err};
  int lineNumber = 0;
  std::vector<std::string> faults;
  std::set<std::string> told;
};

TEST_F(FingerSizeTest, EveryControlAndTextOfTheMenuItsPagesAndTheMapFitsAFinger) {
  Run({"scene Start", "wait 2.5"});
  Measure("home page");
  for (const std::string& control : ButtonsUnder("Canvas/HomePage")) {
    Run({"scene MenuAncient", "frames 3", "tap " + control, "wait 3"});
    Measure("home page, " + control);
  }
  Run({"scene MenuAncient", "frames 3"});
  MeasureEveryClosedPage("home page", "Canvas");
  Run({"tap Canvas/HomePage/Play", "wait 3"});
  Measure("map");
  Run({"tap Canvas/Map/Content/Level3", "frames 3"});
  Measure("map, level panel");
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults.size()) << " faults:\n"
                              << Lines(faults);
}

TEST_F(FingerSizeTest, EveryControlAndTextOfABattleAndItsPanelsFitsAFinger) {
  Run({"scene MenuAncient", "frames 3", "tap Canvas/HomePage/Play", "wait 3",
       "tap Canvas/Map/Content/Level3", "frames 3", "tap Canvas/LevelInfo/Play", "wait 4"});
  Measure("battle, its lesson");
  Run({"tap Canvas/MageTut/Control", "frames 3"});
  Measure("battle");
  Run({"tap Canvas/PauseButton", "frames 3"});
  Measure("battle, paused");
  Run({"tap Canvas/PausePanel/Resume", "frames 3"});
  MeasureEveryClosedPage("battle", "Canvas");
  // A won battle's panel as the win brings it.
  Run({"set enemy:1.Health 30",
       "board 0 4 3 2 4 3 / 0 3 2 4 3 2 / 0 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3 / 4 3 2 4 3 2 / "
       "2 4 3 2 4 3",
       "drag tile:0,0 tile:1,0 tile:2,0", "wait 4", "expect /ui/WinPanel/active true"});
  Measure("battle, won");
  // The lesson of level 1, through the map.
  Run({"scene MenuAncient", "frames 3", "tap Canvas/HomePage/Play", "wait 3",
       "tap Canvas/Map/Content/Level1", "frames 3", "tap Canvas/LevelInfo/Play", "wait 4"});
  Measure("lesson");
  Run({"scene MenuAncient", "frames 3", "tap Canvas/HomePage/Tournament", "wait 4"});
  Measure("tournament");
  MeasureEveryClosedPage("tournament", "Canvas");
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults.size()) << " faults:\n"
                              << Lines(faults);
}

TEST_F(FingerSizeTest, EveryControlAndTextOfTheSideBoardsFitsAFinger) {
  Run({"scene MenuAncient", "frames 3", "tap Canvas/HomePage/SwapBoard", "wait 2"});
  Measure("swap board");
  Run({"scene MenuAncient", "frames 3", "tap Canvas/HomePage/HexTube", "wait 2"});
  Measure("hex tube");
  // The tube's own scene buttons lead to the other three boards.
  for (int k = 1; k < 4; ++k) {
    const engine::GuiRect button = Puzzle3d::Grid::SceneButton(k);
    const Vec2 at{button.x + button.width / 2,
                  engine::kLogicalScreen.y - (button.y + button.height / 2)};
    Run({"tap " + std::to_string(at.x) + "," + std::to_string(at.y), "wait 2",
         "expect /scene \"" + std::string(Puzzle3d::Grid::kScenes[k]) + "\""});
    Measure(Puzzle3d::Grid::kScenes[k]);
  }
  EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults.size()) << " faults:\n"
                              << Lines(faults);
}

}  // namespace
