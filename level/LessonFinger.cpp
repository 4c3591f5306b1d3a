/*
 * Derives the finger's position and scale from one clock: Trace stores the points and zeroes it,
 * Update adds the frame's time, and both pass it to Place, which keeps no other state between
 * frames.
 */
#include "level/LessonFinger.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Reflection.h"

void LessonFinger::Trace(std::vector<engine::Vec3> points) {
  path = std::move(points);
  clock_ = 0;
  Place(0);
}

void LessonFinger::Update() {
  clock_ += DeltaTime();
  Place(clock_);
}

void LessonFinger::Place(float t) {
  if (path.empty()) return;
  float travel = secondsPerTile * static_cast<float>(path.size() - 1);
  float cycle = 2 * restSeconds + travel;
  // Three points at the default speeds give travel 0.9 and cycle 1.9, so t = 1.1 gives at = 0.6.
  // The test keeps a zero cycle out of fmod.
  float at = cycle > 0 ? std::fmod(t, cycle) - restSeconds : 0;  // seconds into the slide
  engine::Vec3 p = path.front();
  bool pressed = at >= 0;
  if (at >= travel) {
    p = path.back();
  } else if (at > 0) {
    // With at = 0.6 and 0.45 seconds per tile, segment is 1 and along about 0.33, a third of the
    // way from the second point to the third.
    auto segment = static_cast<std::size_t>(at / secondsPerTile);
    float along = at / secondsPerTile - static_cast<float>(segment);
    p = engine::Vec3::Lerp(path[segment], path[segment + 1], along);
  }
  gameObject().SetPosition(p);
  float s = pressed && at < travel ? pressedScale : 1.0f;
  gameObject().localScale = {s, s, 1};
}

void LessonFinger::Reflect(engine::Reflection& r) {
  r.Value("path", [this] { return path; });
  r.Field("secondsPerTile", secondsPerTile);
  r.Field("restSeconds", restSeconds);
}
