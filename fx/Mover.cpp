/*
 * Turns the right vector by the object's rotation and steps along it.
 */
#include "fx/Mover.h"

void Mover::Update() {
  if (!travelling || !travelling()) return;
  engine::GameObject& self = gameObject();
  const engine::Vec3 ownX = self.Rotation() * engine::Vec3::Right();
  self.SetPosition(self.Position() + ownX * (speed * DeltaTime()));
}
