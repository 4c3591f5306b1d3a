#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

// The battle camera ("FXCamera"): follows the hero's marker sideways and shakes on hits.
class CameraControler : public engine::Behaviour {
 public:
  float FollowSpeed = 4;   // per second: the share of the gap closed each frame is this x time
  float Amplitude = 0.1f;  // world units
  float ShakeTime = 0.2f;  // seconds added by each shake
  // Two-enemy framing: the marker sits farther ahead while two or more enemies live.
  bool TowEnemy = false;

  engine::Ref<engine::GameObject> Target;  // the second child of the object tagged "Player"
  float StartY = 0;
  float TempShakeTime = 0;
  bool IsShaking = false;

  // Read by the drifting decorations: they move while the camera follows.
  static bool Following;

  // Marker positions of the two-enemy framing, in the hero's local units.
  static constexpr float kTwoEnemyTargetX = 12.5f;
  static constexpr float kOneEnemyTargetX = 9;

  void Shake();

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "CameraControler"; }

 private:
  void FrameTheEnemies();
};

// The battle is on its way to the next enemy: the hero walks or the camera follows him. The
// drifting scenery (Mover) moves only then.
bool BattleTravels();
