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
// input, kept in the battle's journal like any other, and takes effect in the next frame.
// Nothing while the battle waits for the player to read (its opening, a lesson panel), or where
// it offers no pause button (a tournament) or something lies over it (level 1's lesson). True
// when the press is on its way.
bool PauseBattleInPlay(engine::Engine& engine);

// "hide": what the page does when it is hidden.
void RegisterOutOfSightScriptHooks(engine::ScriptHooks& hooks);
