/*
 * Passes news and state between the battle controller and the fighters, camera and scenery through
 * three free functions.
 */
#include "combat/FightLink.h"

#include "board/GameManager.h"

namespace FightLink {

engine::Ref<GameManager> ControllerOn(engine::GameObject& object) {
  return object.GetComponent<GameManager>();
}

void EnemyFell(GameManager* gm) {
  GameManager::DeadEnemies += 1;
  if (gm) gm->GoToNextEnemy();
}

bool HeroWalking() {
  return GameManager::IsMoving;
}

}  // namespace FightLink
