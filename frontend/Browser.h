#pragma once

#include <functional>

#include "engine/Engine.h"
#include "frontend/Window.h"

namespace frontend {

// Where the page keeps what survives a reload: the save lives in this folder, which the page
// fills from its storage before the game starts (web/hexfray-page.js).
inline constexpr const char* kBrowserSaveDir = "/save";
// Where the page's bundle puts the game's data and the art package's files.
inline constexpr const char* kBrowserArtRoot = "/art";

// The page brings the game's files in parts, the first screens' first and the rest while they
// are shown: a file missing while parts are still coming may yet come. Never so natively.
bool FilesStillComing();
// How many parts have come so far: a change means files missing before may be there now.
int FilePartsArrived();

// What the page asks of the game it shows; the application, which knows the battle, answers.
struct PageHooks {
  // A battle is being played: the page keeps the screen awake while this holds.
  std::function<bool()> battleInPlay;
  // The player can no longer see the game (another app in front, the phone turned the way the
  // page is not played): what runs pauses.
  std::function<void()> outOfSight;
};

// The page's services for the game: reachability from the browser's online state, the save
// copied to the page's storage after every commit that wrote (a battle's journal at most once
// a gap, engine/SaveCopyPacer.h) and when the page is hidden, and the hooks above.
void ConnectBrowserPage(engine::Engine& engine, PageHooks hooks);

// Opens the canvas window and hands its frames to the browser, one per animation frame; returns
// at once with 0, or 1 when no window could be opened. The engine must outlive the page.
int StartBrowserWindow(engine::Engine& engine, const WindowOptions& options);

}  // namespace frontend
