/*
 * Schedules the removal of its own object, delayTime seconds after Start.
 */
#include "puzzle3d/DelayDestroy.h"

#include "engine/Engine.h"

namespace Puzzle3d {

void DelayDestroy::Start() {
  engine().Destroy(&gameObject(), delayTime);
}

}  // namespace Puzzle3d
