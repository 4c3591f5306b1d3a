/*
 * Checks the screen width once, in Start; exactly 720 still drops.
 */
#include "fx/GraphicOptimizer.h"

#include "engine/Engine.h"

void GraphicOptimizer::Start() {
  if (engine().ScreenSize().x <= kMaxDroppingWidth) engine().Destroy(&gameObject());
}
