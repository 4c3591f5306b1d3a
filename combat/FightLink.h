#pragma once

#include "engine/Ref.h"

class GameManager;
namespace engine {
class GameObject;
}

// What the fighters tell the battle controller's turn loop, and what the camera and the
// scenery read of it.
namespace FightLink {

// The battle controller on this object, as an enemy takes it when it is made.
engine::Ref<GameManager> ControllerOn(engine::GameObject& object);
// A dead enemy hands the fight on: one more dead enemy, and the next one steps up.
void EnemyFell(GameManager* gm);
// The hero is walking toward the current enemy (the controller's IsMoving).
bool HeroWalking();

}  // namespace FightLink
