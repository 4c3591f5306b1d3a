/*
 * Adds a turn each frame: Speed 90 over 0.5 s gives -45 degrees.
 */
#include "fx/ROT.h"

void ROT::Update() {
  auto& rotation = gameObject().localRotation;
  rotation = rotation * engine::Quat::AngleAxis(-Speed * DeltaTime(), engine::Vec3::Forward());
}
