#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Render.h"
#include "engine/Ui.h"

namespace engine {
namespace {

using Names = std::vector<std::string>;

// A world tile under the camera, a low canvas with a panel and a badge on it, and a high
// canvas (made first) with a round button; all of them cover the screen centre (540, 960).
struct Scene {
  Engine engine;
  Image* world;
  Image* lowPanel;
  Image* badge;
  Image* round;

  Scene() {
    GameObject& cam = engine.CreateObject("Camera");
    cam.localPosition = {0, 0, -10};
    cam.AddComponent<Camera>().orthographicSize = 5;  // 192 pixels per world unit

    GameObject& high = engine.CreateObject("High");
    high.AddComponent<Canvas>().sortingOrder = 10;
    round = &AddImage(high, "Round", {540, 960}, {200, 200});
    round->hitShape = Graphic::Shape::Ellipse;

    GameObject& tile = engine.CreateObject("WorldTile");
    world = &tile.AddComponent<Image>();
    world->size = {4, 4};  // 384 pixels wide

    GameObject& low = engine.CreateObject("Low");
    low.AddComponent<Canvas>();
    lowPanel = &AddImage(low, "LowPanel", {540, 960}, {400, 400});
    badge = &AddImage(lowPanel->gameObject(), "Badge", {540, 960}, {100, 100});
  }

  Image& AddImage(GameObject& parent, const char* name, Vec2 at, Vec2 size) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetPosition({at.x, at.y, 0});
    Image& i = o.AddComponent<Image>();
    i.size = size;
    return i;
  }

  Names Hits(Vec2 p) {
    Names out;
    for (GameObject* o : engine.Events().RaycastAll(p))
      out.push_back(o->name);
    return out;
  }
};

struct HitCase {
  const char* label;
  std::function<void(Scene&)> change;
  Vec2 point;
  Names expected;
};

class HitTestTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTestTest, ListsTargetsTopmostFirst) {
  Scene s;
  if (GetParam().change) GetParam().change(s);
  EXPECT_EQ(s.Hits(GetParam().point), GetParam().expected);
}

const Names kAll{"Round", "Badge", "LowPanel", "WorldTile"};

INSTANTIATE_TEST_SUITE_P(
    Cases, HitTestTest,
    ::testing::Values(
        // Higher canvas first whatever the creation order; children above parents; the world
        // below every canvas.
        HitCase{"centre", nullptr, {540, 960}, kAll},
        // (95, 95) from the round button's centre is in its square but not in its circle.
        HitCase{"outside the ellipse", nullptr, {635, 1055}, {"LowPanel", "WorldTile"}},
        HitCase{"inside the ellipse", nullptr, {600, 960}, {"Round", "LowPanel", "WorldTile"}},
        HitCase{"world only", nullptr, {540 + 300, 960}, {"WorldTile"}},
        HitCase{"nothing", nullptr, {10, 10}, {}},
        HitCase{"sorting order decides",
                [](Scene& s) { s.engine.Find("Low")->GetComponent<Canvas>()->sortingOrder = 20; },
                {540, 960},
                {"Badge", "LowPanel", "Round", "WorldTile"}},
        HitCase{"inactive parent hides its subtree",
                [](Scene& s) { s.lowPanel->gameObject().SetActive(false); },
                {540, 960},
                {"Round", "WorldTile"}},
        HitCase{"removed at once",
                [](Scene& s) { s.engine.Destroy(&s.world->gameObject()); },
                {540, 960},
                {"Round", "Badge", "LowPanel"}},
        HitCase{"not a target",
                [](Scene& s) { s.round->raycastTarget = false; },
                {540, 960},
                {"Badge", "LowPanel", "WorldTile"}},
        HitCase{"disabled picture",
                [](Scene& s) { s.badge->enabled = false; },
                {540, 960},
                {"Round", "LowPanel", "WorldTile"}}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The targets are gathered once a frame; what changes between two samples of the same frame
// must still be seen.
TEST(HitTestCacheTest, ChangesBetweenSamplesOfOneFrameAreSeen) {
  Scene s;
  Vec2 centre{540, 960};
  ASSERT_EQ(s.Hits(centre), kAll);
  s.badge->gameObject().SetPosition({100, 100, 0});  // moved
  EXPECT_EQ(s.Hits({100, 100}), (Names{"Badge"}));
  s.lowPanel->enabled = false;                                      // switched off
  s.AddImage(*s.engine.Find("High"), "New", {540, 960}, {50, 50});  // made
  EXPECT_EQ(s.Hits(centre), (Names{"New", "Round", "WorldTile"}));
}

// A camera looking along +x: the far item is painted first although its world z is nearer.
TEST(DrawOrderTest, WorldItemsPaintFarToNearAlongTheCameraAxis) {
  Engine engine;
  GameObject& cam = engine.CreateObject("Camera");
  cam.localRotation = Quat::AngleAxis(90, {0, 1, 0});
  cam.AddComponent<Camera>().orthographic = false;
  ASSERT_NEAR((cam.Rotation() * Vec3{0, 0, 1}).x, 1, 1e-5f);
  GameObject& near = engine.CreateObject("Near");
  near.localPosition = {10, 0, 5};
  near.AddComponent<Image>();
  GameObject& far = engine.CreateObject("Far");
  far.localPosition = {20, 0, 0};
  far.AddComponent<Image>();
  Names painted;
  for (const DrawItem& item : BuildDrawList(engine))
    painted.push_back(item.renderable->gameObject().name);
  EXPECT_EQ(painted, (Names{"Far", "Near"}));
}

}  // namespace
}  // namespace engine
