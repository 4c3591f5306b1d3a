/*
 * Schedules the object's removal once, from Start, reading delayTime there.
 */
#include "fx/DelayDestroy.h"

#include "engine/Engine.h"

void DelayDestroy::Start() {
  engine().Destroy(&gameObject(), delayTime);
}
