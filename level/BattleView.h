#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"

class GameManager;
class NpcControl;
class PcControl;
class Tile;
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// The battle as its neighbours see it, read-only: the game speed, the record's clock, the
// tournament countdown, the journal, the bot and the demo read these facts and nothing else of
// the controller. Reading changes nothing.
namespace BattleView {

// The battle controller of the running scene; null outside a battle.
const GameManager* Running();
// The battle controller on this object (the one the countdown was given); null for none.
const GameManager* On(const engine::GameObject& object);
// The loaded scene has an active battle controller, started or not.
bool InScene(const engine::Engine& engine);

// The level start has run: the battle's frame step plays.
bool Initialized(const GameManager& gm);
// The win or the loss has begun.
bool Finished(const GameManager& gm);
// A way out (a replay, the next level, the map) waits for the offline fall-back to let it go.
bool Leaving(const GameManager& gm);
// The battle's pause button, where the scene has one.
engine::GameObject* PauseButton(const GameManager& gm);
// An end is scheduled (the last enemy fell, or the hero): it will come whatever else happens.
bool EndPending(const GameManager& gm);
// A win or loss panel, of either mode, is up.
bool EndShown(const GameManager& gm);
// The opening dialog still runs, or a lesson panel covers the board until its control is pressed.
bool LessonHoldsBoard(const GameManager& gm);
// A lesson's text or a dialog bubble is up.
bool LessonOnScreen(const GameManager& gm);
// The score a tournament finish counts up to and records (0 outside a tournament).
int FinalScore(const GameManager& gm);

// What a player sees of the fight at one moment.
struct Look {
  bool started = false;      // the board takes input, the hint button shows
  bool finished = false;     // the win or the loss has begun
  bool won = false;          // finished with every enemy down
  bool playerTurn = false;   // the player's turn, not the enemy's
  bool tilesMoving = false;  // a chain is clearing or the columns are falling
  bool heroWalking = false;  // the hero walks to the next enemy
  bool boardLocked = false;  // the board's input blocker is up
  float movesLeft = 0;       // in this player turn
  float inputWait = 0;       // seconds the board still refuses input
  int doneTurns = 0;         // counted moves of the battle
  int stars = 0;             // of a win
  int lessonStep = 0;        // level 1's lesson step
  float baseDistance = 0;    // tiles closer than this are neighbours, in world units
  bool heroShieldUp = false;
  int heroShieldTiles = 0;  // the defence chain that raised it
  bool enemyDefending = false;
  bool enemyShielded = false;  // a key or bomb objective is still open
  PcControl* hero = nullptr;
  NpcControl* enemy = nullptr;  // the current one
  std::string rating;           // the latest chain's rating word
};
Look Read(const GameManager& gm);

// One tile of the board as a finger finds it.
struct BoardTile {
  Tile* tile = nullptr;
  int column = 0;
  int row = 0;          // 0 = bottom
  bool dimmed = false;  // a lesson or a hint left it out of every chain
};
// The board's tiles column by column, each column bottom up.
std::vector<BoardTile> Tiles(const GameManager& gm);

// What the journal's digest mixes, besides the moves left: every enemy in fighting order, and
// the tiles as last gathered (empty where one has been removed since).
const std::vector<engine::Ref<NpcControl>>& Enemies(const GameManager& gm);
const std::vector<engine::Ref<Tile>>& GatheredTiles(const GameManager& gm);

}  // namespace BattleView
