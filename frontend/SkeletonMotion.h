#pragma once

#include <limits>

#include "frontend/ArtNames.h"

namespace frontend {

// How a drawn movement places a sprite `t` seconds into its animation, for sets whose art has
// few or no frames of it: offsets as fractions of the sprite's size (x toward where it faces,
// y up), its opacity and the strength of a white flash added over it.
struct MotionPose {
  float dx = 0, dy = 0, alpha = 1, flash = 0;
  // The pose changes on every frame for now (a walk, a lunge under way).
  bool moving = false;
  // Seconds into the animation at which a pose drawn in steps (the idle bob) next changes;
  // infinity when only `moving` tells.
  double nextStep = std::numeric_limits<double>::infinity();
};

// `facing` is 1 for a sprite facing right, -1 for one turned left.
MotionPose PoseAt(Motion motion, double t, float facing);

// Which of an animation's `frames` (at `fps`) shows `t` seconds in: looping it starts over,
// else it holds its last. `next`: seconds in at which another frame shows; infinity when none
// will.
struct FrameStep {
  int index = 0;
  double next = std::numeric_limits<double>::infinity();
};
FrameStep FrameAt(int frames, float fps, bool looping, double t);

}  // namespace frontend
