/*
 * Plays tweens on an engine frame by frame and checks where objects, colours and callbacks stand
 * after an exact number of frames; the easing curves are checked first, without an engine.
 * Durations are whole numbers of frames at 60 a second, so 0.2 s is 12 frames and its half-way
 * point falls on frame 6. Changing a duration therefore means changing the frame counts beside it.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Ui.h"

namespace engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct EaseCase {
  Ease ease;
  float half;  // value at t = 0.5
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, StartsAtZeroEndsAtOneStaysInside) {
  Ease e = GetParam().ease;
  EXPECT_EQ(Evaluate(e, 0), 0);
  EXPECT_EQ(Evaluate(e, 1), 1);
  EXPECT_FLOAT_EQ(Evaluate(e, 0.5f), GetParam().half);
  // A curve that overshoots between its ends would pass the checks above, so 1001 samples look for
  // one. ASSERT stops at the first bad sample instead of reporting hundreds.
  for (int i = 0; i <= 1000; ++i) {
    float v = Evaluate(e, i / 1000.0f);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 1);
  }
  EXPECT_EQ(Evaluate(e, -1), 0) << "progress outside [0, 1] is clamped";
  EXPECT_EQ(Evaluate(e, 2), 1);
}

// The half-way values follow from the usual formulas: out-quad gives 1 - (1 - 0.5)^2 = 0.75, and
// out-bounce is in its second arc there, 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
INSTANTIATE_TEST_SUITE_P(Kinds, EaseTest,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f},
                                           EaseCase{Ease::OutQuad, 0.75f},
                                           EaseCase{Ease::OutBounce, 0.765625f}));

class TweenTest : public ::testing::Test {
 protected:
  GameObject& Object(Vec3 at = {}) {
    GameObject& o = engine.CreateObject("Target");
    o.localPosition = at;
    return o;
  }
  Engine engine;
};

TEST_F(TweenTest, MoveReachesItsTargetExactlyAtTheDurationWithItsEase) {
  GameObject& o = Object({1, 0, 0});
  int completed = 0;
  Ref<Tween> t =
      &engine.Tweens().MoveLocal(o, {5, 4, 0}, 0.2f).SetEase(Ease::OutQuad).OnComplete(o, [&] {
        ++completed;
      });
  engine.RunFrames(6);  // half way: out-quad has covered three quarters
  ExpectNear(o.localPosition, {4, 3, 0});
  engine.RunFrames(5);
  // After 11 of 12 frames the tween must still be alive; the next frame ends it, and the Ref then
  // reads as null, which a plain pointer could not show.
  EXPECT_TRUE(t);
  engine.RunFrames(1);
  EXPECT_EQ(o.localPosition, (Vec3{5, 4, 0}));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(t, nullptr);
  engine.RunFrames(10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, WorldMoveFollowsTheParent) {
  GameObject& parent = Object({10, 0, 0});
  parent.localScale = {2, 2, 2};
  GameObject& child = engine.CreateObject("Child", &parent);
  engine.Tweens().Move(child, {0, 4, 0}, 0.1f);
  engine.RunFrames(6);
  ExpectNear(child.Position(), {0, 4, 0});
  // The parent sits at x = 10 with scale 2, so world (0, 4, 0) is ((0 - 10) / 2, 4 / 2, 0) = (-5,
  // 2, 0) in its space.
  ExpectNear(child.localPosition, {-5, 2, 0});
}

struct YoyoCase {
  int legs;
  float endScale;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one TweenTest already has.
class YoyoTest : public TweenTest, public ::testing::WithParamInterface<YoyoCase> {};

TEST_P(YoyoTest, CountedBackAndForthEndsWhereTheLastLegEnds) {
  GameObject& o = Object();
  int done = 0;
  Ref<Tween> t = &engine.Tweens()
                      .Scale(o, 1.2f, 0.2f)
                      .SetEase(Ease::OutQuad)
                      .SetLoops(GetParam().legs, LoopType::Yoyo)
                      .OnComplete(o, [&] { ++done; });
  for (int leg = 1; leg <= GetParam().legs; ++leg) {
    engine.RunFrames(12);
    // Odd legs run out to 1.2 and even legs come back to 1.0. The tight tolerance below catches
    // drift building up from leg to leg.
    float expected = leg % 2 == 1 ? 1.2f : 1.0f;
    EXPECT_NEAR(o.localScale.x, expected, 1e-6f) << "after leg " << leg;
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(t, nullptr);
  EXPECT_FLOAT_EQ(o.localScale.y, GetParam().endScale);
}

INSTANTIATE_TEST_SUITE_P(Legs, YoyoTest,
                         ::testing::Values(YoyoCase{6, 1.0f}, YoyoCase{3, 1.2f},
                                           YoyoCase{1, 1.2f}));

TEST_F(TweenTest, RestartLoopsAndEndlessLoopsKeepGoing) {
  GameObject& a = Object();
  GameObject& b = Object();
  engine.Tweens().MoveLocal(a, {1, 0, 0}, 0.1f).SetLoops(3, LoopType::Restart);
  Tween& endless = engine.Tweens().MoveLocal(b, {0, 1, 0}, 0.1f).SetLoops(-1, LoopType::Yoyo);
  engine.RunFrames(9);  // one and a half legs
  // Both are half way through their second leg, but a started again from 0 while b is coming back
  // from 1. No ease is set and the motion is linear, so both read 0.5.
  ExpectNear(a.localPosition, {0.5f, 0, 0});
  ExpectNear(b.localPosition, {0, 0.5f, 0});
  engine.RunFrames(600 - 9);  // 100 legs
  EXPECT_EQ(a.localPosition, (Vec3{1, 0, 0}));
  EXPECT_TRUE(endless.IsActive());
  EXPECT_EQ(endless.CompletedLegs(), 100);
  ExpectNear(b.localPosition, {0, 0, 0});
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
  GameObject& o = Object();
  engine.Tweens().MoveLocal(o, {6, 0, 0}, 1.0f);
  engine.RunFrames(30);
  engine.GameClock().SetTimeScale(0);
  engine.RunFrames(300);
  ExpectNear(o.localPosition, {3, 0, 0});
  engine.GameClock().SetTimeScale(1);
  engine.RunFrames(30);
  EXPECT_EQ(o.localPosition, (Vec3{6, 0, 0}));
}

TEST_F(TweenTest, TweenOfARemovedObjectIsDroppedWithoutCallingBack) {
  GameObject& o = Object();
  auto& image = o.AddComponent<Image>();
  bool called = false;
  engine.Tweens().MoveLocal(o, {1, 1, 0}, 0.5f).OnComplete(o, [&] { called = true; });
  engine.Tweens().ColorTo(image, {1, 0, 0, 1}, 0.5f);
  engine.Tweens().Scale(o, 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
  engine.RunFrames(10);
  engine.Destroy(&o);
  engine.RunFrames(60);  // the object is freed after the first of these frames
  EXPECT_FALSE(called);
  EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, TweenMadeDuringAFrameCountsFromTheNextOne) {
  struct Starter : Behaviour {
    void Update() override {
      // Update runs inside the frame, so this tween is made part-way through it. Frame 1 leaves
      // the object where it was, and the next six make up the full 0.1 s.
      if (!made) engine().Tweens().MoveLocal(gameObject(), {1, 0, 0}, 0.1f);
      made = true;
    }
    bool made = false;
  };
  GameObject& o = Object();
  o.AddComponent<Starter>();
  engine.RunFrames(1);
  EXPECT_EQ(o.localPosition, (Vec3{}));
  engine.RunFrames(6);
  EXPECT_EQ(o.localPosition, (Vec3{1, 0, 0}));
}

TEST_F(TweenTest, RotationsTurnAlongTheShorterArc) {
  GameObject& parent = Object();
  parent.localRotation = Quat::AngleAxis(30, {0, 0, 1});
  GameObject& child = engine.CreateObject("Child", &parent);
  engine.Tweens().Rotate(child, Quat::AngleAxis(90, {0, 0, 1}), 0.2f);
  GameObject& local = Object();
  engine.Tweens().RotateLocal(local, Quat::AngleAxis(-60, {0, 0, 1}), 0.2f);
  engine.RunFrames(6);
  // The child starts at the parent's 30 degrees, so half way to 90 is 60. The other turn, from 0
  // to -60, is at -30 and not on the long arc of 300 degrees. At the end, 90 in the world is 90 -
  // 30 = 60 locally.
  EXPECT_NEAR(child.Rotation().ZDegrees(), 60, 1e-3f);
  EXPECT_NEAR(local.localRotation.ZDegrees(), -30, 1e-3f);
  engine.RunFrames(6);
  EXPECT_NEAR(child.Rotation().ZDegrees(), 90, 1e-4f);
  EXPECT_NEAR(child.localRotation.ZDegrees(), 60, 1e-4f);
}

TEST_F(TweenTest, ColoursOfPicturesLabelsSpritesAndSkeletons) {
  GameObject& o = Object();
  auto& image = o.AddComponent<Image>();
  auto& text = o.AddComponent<Text>();
  auto& sprite = o.AddComponent<SpriteRenderer>();
  auto& skeleton = o.AddComponent<SkeletonAnimation>();
  const Color hint{1, 1, 1, 0.8f};
  image.color = {0.2f, 0.4f, 0.6f, 1};
  // Two yoyo legs bring the picture to the hint colour on frame 12 and back on frame 24. The
  // others play one leg, and FadeTo changes only the skeleton's alpha.
  engine.Tweens().ColorTo(image, hint, 0.2f).SetLoops(2, LoopType::Yoyo);
  engine.Tweens().ColorTo(text, {0, 0, 0, 1}, 0.2f);
  engine.Tweens().ColorTo(sprite, {1, 0, 0, 1}, 0.2f);
  engine.Tweens().FadeTo(skeleton, 0, 0.2f);
  engine.RunFrames(12);
  EXPECT_EQ(image.color, hint);
  EXPECT_EQ(text.color, (Color{0, 0, 0, 1}));
  EXPECT_EQ(sprite.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(skeleton.color, (Color{1, 1, 1, 0}));
  engine.RunFrames(12);
  EXPECT_EQ(image.color, (Color{0.2f, 0.4f, 0.6f, 1})) << "back where it started";
}

TEST_F(TweenTest, CompletionOfARemovedOwnerIsDropped) {
  GameObject& target = Object();
  GameObject& owner = Object();
  int called = 0;
  // Both tweens move the same target and differ only in the callback's owner, so the single call
  // counted must come from the second.
  engine.Tweens().MoveLocal(target, {1, 0, 0}, 0.2f).OnComplete(owner, [&] { ++called; });
  engine.Tweens().MoveLocal(target, {1, 0, 0}, 0.2f).OnComplete(target, [&] { ++called; });
  engine.Destroy(&owner);
  engine.RunFrames(30);
  EXPECT_EQ(target.localPosition, (Vec3{1, 0, 0})) << "the tween itself plays on";
  EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, PathRunsThroughEveryPointAndEndsOnTheLast) {
  GameObject& o = Object({50, -20, 0});
  const Vec3 mid{0, 100, 0}, last{-200, 400, 0};
  bool done = false;
  engine.Tweens().MoveLocalPath(o, {{50, -20, 0}, mid, last}, 0.8f).OnComplete(o, [&] {
    done = true;
  });
  float nearest = 1e9f;
  Vec3 previous = o.localPosition;
  float longestStep = 0;
  for (int i = 0; i < 48; ++i) {
    engine.Step(engine::kFixedStep);
    nearest = std::min(nearest, Vec3::Distance(o.localPosition, mid));
    longestStep = std::max(longestStep, Vec3::Distance(o.localPosition, previous));
    previous = o.localPosition;
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(o.localPosition, last);
  // The straight legs add up to 130 + 361, about 490 units, or some 10 a frame. Some frame should
  // therefore fall about 5 units or less from the middle point, which the limit of 6 allows for.
  EXPECT_LT(nearest, 6.0f) << "passes by the middle point";
  // Even speed: about 500 units in 48 frames, no frame jumps far ahead.
  EXPECT_LT(longestStep, 15.0f);
}

TEST_F(TweenTest, KillStopsOrCompletesAndDelayWaits) {
  GameObject& a = Object();
  GameObject& b = Object();
  int callbacks = 0;
  engine.Tweens().MoveLocal(a, {1, 0, 0}, 1).OnComplete(a, [&] { ++callbacks; });
  engine.Tweens().MoveLocal(b, {2, 0, 0}, 1).SetDelay(0.5f);
  engine.RunFrames(30);
  EXPECT_EQ(b.localPosition, (Vec3{}));
  // A plain Kill leaves a where it got to, 0.5 after 30 of 60 frames, and skips its callback.
  // Passing true puts b at its end value although it has not moved yet.
  EXPECT_EQ(engine.Tweens().Kill(a), 1);
  EXPECT_EQ(engine.Tweens().Kill(b, true), 1);
  EXPECT_EQ(b.localPosition, (Vec3{2, 0, 0}));
  engine.RunFrames(60);
  ExpectNear(a.localPosition, {0.5f, 0, 0});
  EXPECT_EQ(callbacks, 0);
}

}  // namespace
}  // namespace engine
