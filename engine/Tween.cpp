#include "engine/Tween.h"

namespace engine {

void TweenManager::Advance(float) { (void)engine_; }

}  // namespace engine
