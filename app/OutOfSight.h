#pragma once

#include "engine/Engine.h"
#include "engine/ScriptHooks.h"

// What the game does when the player cannot see it (a page hidden behind another app, a phone
// held the way the page cannot be played): a battle being played pauses, as its own pause
// button pauses it, and the screen is kept awake only while one is played.

// A battle is being played: its start has run, and it is neither paused, nor over, nor on its
// way out.
bool BattleInPlay(engine::Engine& engine);

// Presses the pause button of the battle in play as a finger does: the press is the player's
// input, kept in the battle's journal like any other, and takes effect in the next frame. The
// button lies over the lessons, so a lesson being read pauses too; nothing where the battle
// offers no pause button (a tournament, a dialog's opening). True when the press is on its way.
bool PauseBattleInPlay(engine::Engine& engine);

// "hide": what the page does when it is hidden.
void RegisterOutOfSightScriptHooks(engine::ScriptHooks& hooks);
