/*
 * Collects the registration calls of the game's subsystems in two functions: one gives the engine
 * its mixers and scenes, the other gives the script harness its hooks. The entries themselves are
 * defined by each subsystem, so a new group of scenes or hooks joins the game by a call added
 * here.
 */
#include "app/Scenes.h"

#include "app/BotScript.h"
#include "app/OutOfSight.h"
#include "app/scenes/BattleScenes.h"
#include "app/scenes/Match3Scene.h"
#include "app/scenes/MenuScenes.h"
#include "app/scenes/Puzzle3dScenes.h"
#include "app/scenes/ResumePanel.h"
#include "board/BoardScript.h"
#include "engine/Audio.h"
#include "level/LevelScript.h"
#include "match3/Match3Script.h"
#include "objectives/ObjectivesScript.h"
#include "progression/Record.h"
#include "puzzle3d/TubeScript.h"

void RegisterGameScenes(engine::Engine& engine) {
  // The two mixers the volume settings drive, side by side: the music slider governs the music
  // alone and the sound slider every effect.
  engine.Audio().Mixer("Master").ExposeVolume("MasterVol");
  engine.Audio().Mixer("SFX").ExposeVolume("SFXVol");
  RegisterMenuScenes(engine);
  RegisterBattleScenes(engine);
  RegisterPuzzle3dScenes(engine);
  RegisterMatch3Scenes(engine);
}

void RegisterScriptHooks(engine::ScriptHooks& hooks) {
  // All calls fill the one registry passed in, so "hide" from RegisterOutOfSightScriptHooks stands
  // beside the commands of the other subsystems.
  RegisterBoardScriptHooks(hooks);
  RegisterObjectivesScriptHooks(hooks);
  Puzzle3d::RegisterTubeScriptHooks(hooks);
  RegisterMatch3ScriptHooks(hooks);
  RegisterLevelScriptHooks(hooks);
  RegisterResumeScriptHooks(hooks);
  RegisterBotScriptHooks(hooks);
  RegisterOutOfSightScriptHooks(hooks);
  Record::RegisterScriptHooks(hooks);
}
