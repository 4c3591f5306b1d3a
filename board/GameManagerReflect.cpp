// GameManager: what the harness and messages see of the battle controller. Every concern lists
// its own fields and public operations beside its operations; here they are gathered in the
// header's order.
#include "board/GameManager.h"

void GameManager::Reflect(engine::Reflection& r) {
  ReflectBoard(r);
  ReflectChains(r);
  ReflectResolution(r);
  ReflectRegeneration(r);
  ReflectHints(r);
  ReflectTurns(r);
  ReflectDamage(r);
  ReflectKeys(r);
  ReflectTimeBombs(r);
  ReflectDirectionBombs(r);
  ReflectLevelStart(r);
  ReflectLevelEnd(r);
  ReflectNavigation(r);
  ReflectLessons(r);
}
