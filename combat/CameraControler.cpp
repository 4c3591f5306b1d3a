/*
 * Each frame eases the camera sideways toward a marker on the hero, or jitters it around its
 * starting height while a shake runs. Shake only raises a flag and adds time; Update spends that
 * time and lowers the flag, so a frame either follows or shakes. Start must come first, as it
 * finds the marker and records the height.
 */
#include "combat/CameraControler.h"

#include "combat/FightLink.h"
#include "combat/NpcControl.h"
#include "engine/Engine.h"
#include "engine/Math.h"

bool CameraControler::Following = false;

void CameraControler::Start() {
  Following = false;
  IsShaking = false;
  StartY = gameObject().Position().y;
  engine::GameObject* player = engine().FindWithTag("Player");
  Target = player ? player->Child(1) : nullptr;
}

void CameraControler::Shake() {
  IsShaking = true;
  // Shakes add up: two calls in one frame last 0.4 seconds.
  TempShakeTime += ShakeTime;
}

void CameraControler::FrameTheEnemies() {
  int alive = 0;
  for (NpcControl* enemy : engine().FindObjectsOfType<NpcControl>())
    if (!enemy->IsDead) ++alive;
  // Only the marker jumps; Update's easing glides the camera after it. The caller has checked
  // Target.
  Target->localPosition.x = alive >= 2 ? kTwoEnemyTargetX : kOneEnemyTargetX;
}

void CameraControler::Update() {
  float dt = DeltaTime();
  if (TowEnemy && Target) FrameTheEnemies();
  engine::Vec3 at = gameObject().Position();
  if (IsShaking) {
    // The shake is looks only: it draws from the cosmetic stream.
    engine::Vec2 u = engine().CosmeticRng().InsideUnitCircle();
    engine::Vec2 v = engine().CosmeticRng().InsideUnitCircle();
    float s = engine::Clamp01(2 * FollowSpeed * dt);
    at.x += u.x * Amplitude * 0.5f * s;
    // Around its own height, so a camera that does not rest at 0 does not drop on a hit.
    at.y = engine::Lerp(at.y, StartY + v.y * Amplitude, s);
  } else {
    // Clamped so that a long frame lands on the marker and does not overshoot it.
    float f = engine::Clamp01(FollowSpeed * dt);
    if (Target) at.x = engine::Lerp(at.x, Target->Position().x, f);
    at.y = engine::Lerp(at.y, StartY, f);
  }
  gameObject().SetPosition(at);
  // Tested before subtracting, so the flag falls one frame after the time runs out.
  if (TempShakeTime > 0)
    TempShakeTime -= dt;
  else
    IsShaking = false;
}

void CameraControler::Reflect(engine::Reflection& r) {
  r.Field("FollowSpeed", FollowSpeed);
  r.Field("Amplitude", Amplitude);
  r.Field("ShakeTime", ShakeTime);
  r.Field("TowEnemy", TowEnemy);
  r.Field("Target", Target);
  r.Field("StartY", StartY);
  r.Field("TempShakeTime", TempShakeTime);
  r.Field("IsShaking", IsShaking);
  r.Field("Following", Following);
  r.Value("position", [this] { return gameObject().Position(); });
  r.Operation("Shake", [this] { Shake(); });
}

bool BattleTravels() {
  return FightLink::HeroWalking() || CameraControler::Following;
}
