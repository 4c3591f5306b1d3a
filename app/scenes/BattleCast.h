#pragma once

#include <string>
#include <string_view>

#include "engine/Engine.h"

class GameManager;
class PcControl;
class NpcControl;

// The battle's world: the camera, the backdrop, the hero's and the enemies' templates with their
// bars and labels, and the spots they stand on. Plays the scene editor for the level start.
void BuildBattleWorld(engine::Engine& e, GameManager& gm, const std::string& environment);
// The battle's hero templates ("Battle.Hero", "Battle.Female", "Battle.Hero2", by the hero's
// name) and enemy templates ("Battle.Soldier", ...), defined on first use.
const engine::Template& HeroTemplate(engine::Engine& e, std::string_view hero);
const engine::Template& EnemyTemplate(engine::Engine& e, std::string_view name);

// A fight without the battle's board: the battle's camera and backdrop with the hero and one
// enemy standing on its ground line, face to face. The swap board shows its fight this way.
struct FightCast {
  PcControl* hero = nullptr;
  NpcControl* enemy = nullptr;
};
FightCast BuildFightView(engine::Engine& e, const std::string& environment, std::string_view hero,
                         std::string_view enemy);

// The pause button's place, at the top right: lesson cards over it keep their text clear of it.
inline constexpr engine::Vec3 kPauseButtonAt{990, 1850, 0};
inline constexpr engine::Vec2 kPauseButtonSize{110, 110};

// The screen's displays (coins, the tournament's clock, the key and bomb counters, the
// connecting notice), on the canvas above the board.
void BuildBattleHud(engine::Engine& e, GameManager& gm, engine::GameObject& canvas);
// The pause button, the pause panel it opens (volumes, game speed, Resume, Replay, Map) and the
// loading cover of the way out.
void BuildBattlePause(engine::Engine& e, GameManager& gm, engine::GameObject& canvas);
