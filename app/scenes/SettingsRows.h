#pragma once

#include "engine/Engine.h"

class SaveTransferControl;
class VibrationSwitch;

// The rows both settings panels share (the menu's and the battle's pause panel), each centred
// on `at` of `panel`. Their controls are at least a finger's side (engine::kFingerSide) in
// their short side.

// "Vibration" and its switch, or that the device has none; about 140 px tall.
VibrationSwitch& BuildVibrationRow(engine::Engine& e, engine::GameObject& panel, engine::Vec3 at);

// "Export save" and "Import save" side by side, with a line below on where the files go; about
// 300 px tall. Its message and confirmation pages are laid over the whole of `canvas`, and its
// control lives on `canvas`, which stays shown. `inBattle`: an import ends the battle.
SaveTransferControl& BuildSaveRow(engine::Engine& e, engine::GameObject& panel, engine::Vec3 at,
                                  engine::GameObject& canvas, bool inBattle);
