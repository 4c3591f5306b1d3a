/*
 * Start records the layer's local position, and Update adds speed times the frame's time to it,
 * going back to that record below x -3200.
 */
#include "fx/SpriteScroller.h"

void SpriteScroller::Start() {
  if (!tf) tf = &gameObject();
  oldPosition = tf->localPosition;
}

void SpriteScroller::Update() {
  if (!tf) return;  // the layer it was given is gone
  engine::Vec3& position = tf->localPosition;
  if (position.x < kJumpBackBelowX) position = oldPosition;
  position += speed * DeltaTime();
}

void SpriteScroller::Reflect(engine::Reflection& r) {
  r.Field("speed", speed);
  r.Field("oldPosition", oldPosition);
  r.Field("tf", tf);
}
