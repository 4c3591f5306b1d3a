#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "frontend/ArtCache.h"
#include "frontend/DrawCommands.h"

namespace frontend {

// Draws frames of commands on a renderer. Commands that have not changed for a while are kept
// drawn in a cached picture, so a busy frame redraws only what changes; where a changing
// command lies beneath a cached one (the hero's flash reaching the board's frame), that overlap
// alone is drawn again with every command in order.
class FrameCache {
 public:
  // The cached picture's format: the window's own, where the software renderer copies it there.
  void KeepAs(Uint32 format) { format_ = format; }

  // Counts, for each command of a frame just built, how many frames it has stayed the same,
  // wherever it moved in the list.
  void NoteFrame(const FrameCommands& frame);
  void Execute(SDL_Renderer* r, const FrameCommands& frame);
  // Draws over the last frame drawn only where this one differs, and lists those rectangles of
  // the output; false (nothing drawn) when the whole frame must be drawn instead. Needs a target
  // that keeps its pixels between frames.
  bool ExecuteDamaged(SDL_Renderer* r, const FrameCommands& frame, std::vector<SDL_Rect>& damage);

  std::size_t CachedCount() const { return cachedCount_; }
  std::size_t Bytes() const { return cache_ ? 4 * static_cast<std::size_t>(cacheW_) * cacheH_ : 0; }

 private:
  void KeepDrawn();
  // Marks which of this frame's commands the cached picture holds; false when it no longer
  // holds (one of its commands changed or went).
  bool MatchCache();
  void FindConflicts(const std::vector<char>& held);  // as if `held` were cached
  bool TooMuchDrawnAgain() const;  // the conflicts found cover more than a third of the screen
  // Whether a cached picture holding `held` keeps some of its pixels as they are drawn; finds
  // its conflicts.
  bool CacheSaves(const std::vector<char>& held);
  void NoteCacheUse(bool used);
  // The cached picture and what it does not hold over it, within `only` (all when null).
  void DrawOverCache(SDL_Renderer* r, const SDL_Rect* only) const;
  void DrawWhole(SDL_Renderer* r, const SDL_Rect& d) const;  // every command in order
  std::size_t ChooseBaked();  // marks what a cached picture made now would hold; how many
  bool WantsBake(std::size_t bakeable);
  void Bake(SDL_Renderer* r);

  const FrameCommands* f_ = nullptr;        // the frame being drawn, for the length of a call
  std::vector<std::uint64_t> drawnHashes_;  // of the frame last drawn, with what each covered
  std::vector<SDL_Rect> drawnBoxes_;
  int drawnW_ = 0, drawnH_ = 0;
  std::vector<int> stable_;  // frames each command has stayed the same
  // The last frame's commands by hash with their counts, sorted; and the next frame's.
  std::vector<std::pair<std::uint64_t, int>> stableByHash_, nextStable_;
  Texture cache_;
  std::vector<std::uint64_t> cachedHashes_;  // the commands the cached picture holds, in order
  std::vector<char> inCache_, bake_;         // per command of this frame
  std::vector<SDL_Rect> loose_;              // commands drawn anew, so far in the list
  std::vector<SDL_Rect> conflicts_;          // where one drawn anew lies under a cached one
  int cacheW_ = 0, cacheH_ = 0;
  Uint32 format_ = SDL_PIXELFORMAT_ARGB8888;
  std::size_t cachedCount_ = 0;
  int unusedFrames_ = 0;  // frames drawn in a row without the cached picture
};

}  // namespace frontend
