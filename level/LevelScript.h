#pragma once

#include "engine/ScriptHooks.h"

// The harness's level commands ("level N [tournament]", "levels FILE"), the object addresses
// "hero" and "enemy:K" (K from 1, by StackPos) and the dump sections "hero", "enemies" and
// "level".
void RegisterLevelScriptHooks(engine::ScriptHooks& hooks);

// The dump section "lesson": the lesson step, the dialog step, the lesson objects shown and the
// tiles left lit ("C,R"; "all" while nothing is dimmed).
void RegisterLessonScriptHooks(engine::ScriptHooks& hooks);
