/*
 * Checks what moves on screen around a battle: the camera's follow, shake and two-enemy framing,
 * the pulse of the rage bar, and the test for whether the battle is travelling. CameraTest builds
 * a bare hero and camera in an engine of its own, steps frames and reads the positions back. The
 * last test needs no engine, as it only sets two static flags.
 */
#include <gtest/gtest.h>

#include "board/GameManager.h"
#include "combat/CameraControler.h"
#include "combat/NpcControl.h"
#include "combat/RageBar.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "fx/Scaler.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hero = &engine.CreateObject("Hero");
    hero->tag = "Player";
    // Child order matters: Body has to come first so that Target is the second child, the one the
    // camera picks.
    engine.CreateObject("Body", hero);
    target = &engine.CreateObject("Target", hero);
    target->localPosition = {2, 0, 0};
    engine::GameObject& lens = engine.CreateObject("FXCamera");
    lens.localPosition = {0, 0.5f, -10};
    cam = &lens.AddComponent<CameraControler>();
    cam->FollowSpeed = 5;
    cam->ShakeTime = 0.5f;
    cam->Amplitude = 0.2f;
  }
  engine::Engine engine;
  engine::GameObject* hero = nullptr;
  engine::GameObject* target = nullptr;
  CameraControler* cam = nullptr;
};

TEST_F(CameraTest, FollowsTheHerosSecondChildSidewaysAndKeepsItsHeightAndDepth) {
  engine.RunFrames(1);
  EXPECT_EQ(cam->Target.Get(), target);
  EXPECT_FLOAT_EQ(cam->StartY, 0.5f);
  hero->localPosition.x = 3;
  engine.RunFor(3);
  engine::Vec3 at = cam->gameObject().Position();
  // The target ends at 3 + 2 = 5 in world x.
  EXPECT_NEAR(at.x, 5, 1e-3);
  EXPECT_NEAR(at.y, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(at.z, -10);
}

TEST_F(CameraTest, ShakesAddUpAndStopWhenTheirTimeIsSpent) {
  engine.RunFrames(1);
  cam->Shake();
  engine.RunFor(0.25);
  cam->Shake();
  // The first shake has 0.5 - 0.25 = 0.25 s left, and the second adds 0.5 s to that.
  EXPECT_NEAR(cam->TempShakeTime, 0.75f, 0.02f);
  engine.RunFor(0.7);
  EXPECT_TRUE(cam->IsShaking) << "two shakes last twice ShakeTime from the first";
  engine.RunFor(0.1);
  EXPECT_FALSE(cam->IsShaking);
  EXPECT_FLOAT_EQ(cam->gameObject().Position().z, -10);
}

TEST_F(CameraTest, TwoEnemyFramingMovesTheTargetByTheLivingEnemies) {
  cam->TowEnemy = true;
  NpcControl* enemies[2];
  for (auto*& e : enemies)
    e = &engine.CreateObject("Enemy").AddComponent<NpcControl>();
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(target->localPosition.x, CameraControler::kTwoEnemyTargetX);
  enemies[0]->IsDead = true;
  engine.RunFrames(1);
  // The dead enemy still exists, so the framing has to count by IsDead and not by objects.
  EXPECT_FLOAT_EQ(target->localPosition.x, CameraControler::kOneEnemyTargetX);
  EXPECT_FLOAT_EQ(target->localPosition.y, 0);
}

TEST(RageBarTest, PulsesOnlyAboveNinetySixHundredths) {
  engine::Engine engine;
  engine::GameObject& bar = engine.CreateObject("RageBar");
  auto& fill = bar.AddComponent<engine::Image>();
  auto& scaler = bar.AddComponent<Scaler>();
  bar.AddComponent<RageBar>().img = &fill;
  fill.fillAmount = 0.97f;
  engine.RunFrames(1);
  EXPECT_TRUE(scaler.IsPulsing);
  // The bound itself does not pulse.
  fill.fillAmount = 0.96f;
  engine.RunFrames(1);
  EXPECT_FALSE(scaler.IsPulsing);
}

TEST(BattleTravelsTest, WhileTheHeroWalksOrTheCameraFollows) {
  for (auto [walking, following] : {std::pair{false, false}, {true, false}, {false, true}}) {
    GameManager::IsMoving = walking;
    CameraControler::Following = following;
    EXPECT_EQ(BattleTravels(), walking || following) << walking << following;
  }
  // Both flags are static and outlive this test, so later tests would see the battle as
  // travelling.
  GameManager::IsMoving = CameraControler::Following = false;
}

}  // namespace
