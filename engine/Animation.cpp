/*
 * Puts the chosen skin and animation into effect and restarts the animation's clock.
 */
#include "engine/Animation.h"

#include "engine/Engine.h"

namespace engine {

void SkeletonAnimation::Initialize(bool) {
  skin_ = initialSkinName;
  animation_ = AnimationName;
  startTime_ = engine().GameClock().Time();
  ++initCount_;
}

}  // namespace engine
