/*
 * Compares what is cached between frames with answers worked out afresh from the same scene. The
 * pose and draw list tests keep one cache object through a series of changes and ask again after
 * each, so a value left from an earlier state shows up as a mismatch. The camera test asks the
 * engine right after a change, with no step in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "engine/WorldPose.h"

// What the front end keeps from frame to frame (world poses, the draw list's walk, the main
// camera) must answer exactly as the uncached engine does, after every kind of change.
namespace engine {
namespace {

TEST(WorldPosesTest, SameBitsAsTheObjectsOwnTransformAndFollowsMovesOnTheNextPass) {
  Engine e;
  GameObject* parent = nullptr;
  // Each object becomes the parent of the next, so the leaf's pose combines five levels of
  // rotation and uneven, mirrored scale.
  for (int i = 0; i < 5; ++i) {
    GameObject& o = e.CreateObject("Level" + std::to_string(i), parent);
    o.localPosition = {0.3f * i + 1, -1.7f, 0.1f * i};
    o.localRotation = Quat::Euler(10.0f * i, 33, -7.0f * i);
    o.localScale = {1.1f, 0.9f + 0.05f * i, -1};
    parent = &o;
  }
  const GameObject& leaf = *parent;
  WorldPoses poses;
  auto expectSame = [&] {
    // The moves further down happen between two passes, so this call is what has to let them
    // through.
    poses.Begin();
    const WorldPose& p = poses.Of(leaf);
    EXPECT_EQ(p.position, leaf.Position());
    EXPECT_EQ(p.rotation, leaf.Rotation());
    EXPECT_EQ(p.scale, leaf.LossyScale());
    EXPECT_EQ(p.TransformPoint({0.4f, -0.2f, 3}), leaf.TransformPoint({0.4f, -0.2f, 3}));
  };
  expectSame();
  // Both changed objects are ancestors of the leaf, whose own local values stay as they were.
  e.Find("Level1")->localRotation = Quat::AngleAxis(71, {1, 2, 3});
  e.Find("Level3")->localPosition = {-4, 2, 8};
  expectSame();
}

// One builder kept across frames against a list built from nothing, after each change.
TEST(DrawListBuilderTest, KeptWalkMatchesAFreshListAfterEveryChange) {
  Engine e;
  e.CreateObject("Camera").AddComponent<Camera>();
  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  for (int i = 0; i < 4; ++i) {
    GameObject& o = e.CreateObject("World" + std::to_string(i));
    o.localPosition = {0, 0, static_cast<float>(i)};
    o.AddComponent<Image>();
    e.CreateObject("Ui" + std::to_string(i), &canvas).AddComponent<Image>();
  }
  using Change = std::pair<const char*, std::function<void()>>;
  // The changes add up in one scene, so their order matters: World1 is destroyed last because the
  // sorting step still looks it up, and moving the canvas also moves World3, which was put on it
  // just before.
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"moved past another", [&] { e.Find("World0")->localPosition.z = 9; }},
      {"renderable disabled", [&] { e.Find("World2")->GetComponent<Image>()->enabled = false; }},
      {"object deactivated", [&] { e.Find("Canvas/Ui1")->SetActive(false); }},
      {"object made", [&] { e.CreateObject("World9").AddComponent<Image>(); }},
      {"moved onto the canvas", [&] { e.Find("World3")->SetParent(&canvas); }},
      {"canvas moved",
       [&] {
         canvas.localPosition = {3, 4, 0};
       }},
      {"sorting order", [&] { e.Find("World1")->GetComponent<Image>()->sortingOrder = -1; }},
      {"destroyed", [&] { e.Destroy(e.Find("World1")); }},
  };
  auto names = [](const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const DrawItem& i : items)
      out.push_back(i.renderable->gameObject().name + (i.screenSpace ? " (ui)" : ""));
    return out;
  };
  DrawListBuilder builder;
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    const std::vector<DrawItem>& kept = builder.Build(e);
    EXPECT_EQ(names(kept), names(BuildDrawList(e)));
    for (const DrawItem& i : kept) {
      const GameObject& o = i.renderable->gameObject();
      // Names alone could miss a stale pose: a moved canvas shifts its children even where the
      // order of the list stays the same.
      EXPECT_EQ(i.pose->position, o.Position()) << o.name;
      EXPECT_EQ(i.pose->rotation, o.Rotation()) << o.name;
    }
  }
}

TEST(MainCameraTest, FollowsCamerasThatComeGoOrStepAside) {
  Engine e;
  EXPECT_EQ(e.MainCamera(), nullptr);
  GameObject& first = e.CreateObject("First");
  Camera& a = first.AddComponent<Camera>();
  EXPECT_EQ(e.MainCamera(), &a);
  Camera& b = e.CreateObject("Second").AddComponent<Camera>();
  // Both cameras qualify here and the one made first wins; it takes the place back once it
  // qualifies again.
  EXPECT_EQ(e.MainCamera(), &a);
  a.isMain = false;
  EXPECT_EQ(e.MainCamera(), &b);
  a.isMain = true;
  first.SetActive(false);
  EXPECT_EQ(e.MainCamera(), &b);
  first.SetActive(true);
  EXPECT_EQ(e.MainCamera(), &a);
  e.Destroy(&first);
  EXPECT_EQ(e.MainCamera(), &b);
}

}  // namespace
}  // namespace engine
