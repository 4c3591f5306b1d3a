#include "app/Scenes.h"

#include "app/scenes/BattleScenes.h"
#include "board/BoardScript.h"

void RegisterGameScenes(engine::Engine& engine) {
  RegisterBattleScenes(engine);
}

void RegisterScriptHooks(engine::ScriptHooks& hooks) {
  RegisterBoardScriptHooks(hooks);
}
