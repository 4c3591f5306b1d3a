#include "frontend/FrameCache.h"

#include <algorithm>

namespace frontend {

namespace {

long Area(const SDL_Rect& q) {
  return static_cast<long>(q.w) * q.h;
}

long Area(const std::vector<SDL_Rect>& rects) {
  long area = 0;
  for (const SDL_Rect& q : rects)
    area += Area(q);
  return area;
}

// Adds a rectangle, within `screen`, to a list. Rectangles that mostly overlap become one; a
// chain of neighbours does not, or their union would grow over the whole board.
void AddRect(std::vector<SDL_Rect>& rects, SDL_Rect box, const SDL_Rect& screen) {
  if (!SDL_IntersectRect(&box, &screen, &box)) return;
  for (size_t k = 0; k < rects.size(); ++k) {
    SDL_Rect both;
    SDL_UnionRect(&rects[k], &box, &both);
    if (Area(both) > Area(rects[k]) + Area(box)) continue;
    box = both;
    rects.erase(rects.begin() + static_cast<long>(k));
    k = static_cast<size_t>(-1);
  }
  rects.push_back(box);
}

}  // namespace

void FrameCache::NoteFrame(const FrameCommands& frame) {
  // A command keeps its count while it stays the same, wherever it moves in the list: a
  // marker shown or a tile hidden shifts the commands after it, which are still the same.
  stable_.resize(frame.hashes.size());
  nextStable_.clear();
  for (size_t i = 0; i < frame.hashes.size(); ++i) {
    auto it = std::lower_bound(stableByHash_.begin(), stableByHash_.end(),
                               std::make_pair(frame.hashes[i], 0));
    constexpr int kLongStable = 1 << 20;  // enough to count; never overflows
    stable_[i] = it != stableByHash_.end() && it->first == frame.hashes[i]
                     ? std::min(it->second + 1, kLongStable)
                     : 0;
    nextStable_.emplace_back(frame.hashes[i], stable_[i]);
  }
  std::sort(nextStable_.begin(), nextStable_.end());
  stableByHash_.swap(nextStable_);
}

void FrameCache::FindConflicts(const std::vector<char>& held) {
  // Where something drawn anew lies beneath a cached command, the cached picture has them in
  // the wrong order: there every command is drawn again, in order.
  conflicts_.clear();
  loose_.clear();
  SDL_Rect screen = f_->ScreenRect();
  for (size_t i = 0; i < f_->cmds.size(); ++i) {
    SDL_Rect box = f_->Box(i);
    if (!held[i]) {
      loose_.push_back(box);
      continue;
    }
    for (const SDL_Rect& l : loose_) {
      SDL_Rect both;
      if (SDL_IntersectRect(&l, &box, &both)) AddRect(conflicts_, both, screen);
    }
  }
}

void FrameCache::DrawWhole(SDL_Renderer* r, const SDL_Rect& d) const {
  SDL_RenderSetClipRect(r, &d);
  if (!f_->coveredByFirst) {
    SDL_Color bg = ToSdl(f_->clear);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(r, &d);
  }
  f_->Draw(r, nullptr, &d);
}

void FrameCache::DrawOverCache(SDL_Renderer* r, const SDL_Rect* only) const {
  SDL_RenderSetClipRect(r, only);
  SDL_SetTextureBlendMode(cache_.get(), SDL_BLENDMODE_NONE);
  SDL_RenderCopy(r, cache_.get(), only, only);
  f_->Draw(r, &inCache_, only);
  for (const SDL_Rect& c : conflicts_) {
    SDL_Rect d = c;
    if (!only || SDL_IntersectRect(only, &c, &d)) DrawWhole(r, d);
  }
}

bool FrameCache::MatchCache() {
  inCache_.assign(f_->cmds.size(), 0);
  cachedCount_ = 0;
  if (cachedHashes_.empty() || !cache_ || cacheW_ != f_->view.outputW ||
      cacheH_ != f_->view.outputH)
    return false;
  // The cached picture holds its commands in their order; each must still be in this frame,
  // in that order.
  size_t next = 0;
  for (size_t i = 0; i < f_->cmds.size() && next < cachedHashes_.size(); ++i) {
    if (f_->hashes[i] != cachedHashes_[next]) continue;
    inCache_[i] = 1;
    ++next;
  }
  if (next == cachedHashes_.size()) {
    cachedCount_ = next;
    return true;
  }
  inCache_.assign(f_->cmds.size(), 0);
  return false;
}

size_t FrameCache::ChooseBaked() {
  // Commands that have stayed the same for a while go into the cached picture.
  constexpr int kStableFrames = 20;
  bake_.assign(f_->cmds.size(), 0);
  size_t count = 0;
  for (size_t i = 0; i < f_->cmds.size(); ++i)
    if (stable_[i] >= kStableFrames) {
      bake_[i] = 1;
      ++count;
    }
  // The bars beside a letterboxed screen are drawn from the first picture: it must be kept.
  bool letterboxed = f_->view.offsetX > 0.5f || f_->view.offsetY > 0.5f;
  if (letterboxed && (bake_.empty() || !bake_[0])) return 0;
  return count;
}

bool FrameCache::WantsBake(size_t bakeable) {
  constexpr size_t kWorthCaching = 3;
  if (bakeable < kWorthCaching || bakeable <= cachedCount_ + (cachedCount_ ? 8 : 0)) return false;
  return CacheSaves(bake_);
}

bool FrameCache::CacheSaves(const std::vector<char>& held) {
  // What changes beneath what is cached has that drawn again in order over it; when all of it
  // is (the home page's drifting backdrop under its controls), or more than a third of the
  // screen, the cached picture saves nothing and only holds a screen's worth of pixels.
  FindConflicts(held);
  if (TooMuchDrawnAgain()) return false;
  SDL_Rect screen = f_->ScreenRect();
  for (size_t i = 0; i < f_->cmds.size(); ++i) {
    SDL_Rect box = f_->Box(i), shown;
    if (!held[i] || !SDL_IntersectRect(&box, &screen, &shown)) continue;
    bool drawnAgain = std::any_of(conflicts_.begin(), conflicts_.end(), [&](const SDL_Rect& c) {
      SDL_Rect both;
      return SDL_IntersectRect(&c, &shown, &both) && SDL_RectEquals(&both, &shown);
    });
    if (!drawnAgain) return true;  // some of what it holds stays as drawn
  }
  return false;
}

bool FrameCache::TooMuchDrawnAgain() const {
  return Area(conflicts_) * 3 > Area(f_->ScreenRect());
}

void FrameCache::NoteCacheUse(bool used) {
  // A cached picture no frame draws through for a while is let go; a steady frame makes another.
  constexpr int kUnusedFrames = 30;
  unusedFrames_ = used || !cache_ ? 0 : unusedFrames_ + 1;
  if (unusedFrames_ < kUnusedFrames) return;
  cache_.reset();
  cachedHashes_.clear();
  cachedCount_ = 0;
  unusedFrames_ = 0;
}

void FrameCache::Bake(SDL_Renderer* r) {
  if (!cache_ || cacheW_ != f_->view.outputW || cacheH_ != f_->view.outputH) {
    cache_.reset(SDL_CreateTexture(r, format_, SDL_TEXTUREACCESS_TARGET, f_->view.outputW,
                                   f_->view.outputH));
    cacheW_ = f_->view.outputW;
    cacheH_ = f_->view.outputH;
  }
  cachedHashes_.clear();
  cachedCount_ = 0;
  inCache_.assign(f_->cmds.size(), 0);
  SDL_Texture* target = SDL_GetRenderTarget(r);  // a frame drawn offscreen goes back there
  if (!cache_ || SDL_SetRenderTarget(r, cache_.get()) != 0) return;
  // Drawn as the picture's own commands: all but the ones to bake count as already there.
  inCache_.swap(bake_);
  for (char& b : inCache_)
    b = !b;
  f_->DrawBackground(r, false);  // what it does not hold is not drawn in it
  f_->Draw(r, &inCache_);
  SDL_SetRenderTarget(r, target);
  for (char& b : inCache_)
    b = !b;
  for (size_t i = 0; i < f_->cmds.size(); ++i)
    if (inCache_[i]) cachedHashes_.push_back(f_->hashes[i]);
  cachedCount_ = cachedHashes_.size();
}

void FrameCache::Execute(SDL_Renderer* r, const FrameCommands& frame) {
  f_ = &frame;
  if (!MatchCache()) cachedHashes_.clear();
  if (WantsBake(ChooseBaked())) Bake(r);
  bool overCache = cachedCount_ > 0 && CacheSaves(inCache_);
  if (overCache) {
    DrawOverCache(r, nullptr);
  } else {
    f_->DrawBackground(r, true);
    f_->Draw(r, nullptr);
  }
  NoteCacheUse(overCache);
  KeepDrawn();
}

void FrameCache::KeepDrawn() {
  drawnHashes_ = f_->hashes;
  drawnBoxes_.clear();
  for (size_t i = 0; i < f_->cmds.size(); ++i)
    drawnBoxes_.push_back(f_->Box(i));
  drawnW_ = f_->view.outputW;
  drawnH_ = f_->view.outputH;
}

bool FrameCache::ExecuteDamaged(SDL_Renderer* r, const FrameCommands& frame,
                                std::vector<SDL_Rect>& damage) {
  f_ = &frame;
  damage.clear();
  // Only the same commands in the same order, over a cached picture that still holds, can be
  // mended in place; a fuller cached picture that is due is made by drawing the frame whole.
  if (drawnHashes_.size() != f_->hashes.size() || drawnW_ != f_->view.outputW ||
      drawnH_ != f_->view.outputH)
    return false;
  bool holds = MatchCache();
  if ((!holds && !cachedHashes_.empty()) || WantsBake(ChooseBaked())) return false;
  SDL_Rect screen = f_->ScreenRect();
  for (size_t i = 0; i < f_->hashes.size(); ++i) {
    if (f_->hashes[i] == drawnHashes_[i]) continue;
    AddRect(damage, drawnBoxes_[i], screen);
    AddRect(damage, f_->Box(i), screen);
  }
  // Past a third of the screen, drawing it whole costs no more.
  if (Area(damage) * 3 > Area(screen)) return false;
  bool overCache = cachedCount_ > 0 && CacheSaves(inCache_);
  NoteCacheUse(overCache);
  for (const SDL_Rect& d : damage) {
    if (overCache)
      DrawOverCache(r, &d);
    else
      DrawWhole(r, d);
  }
  SDL_RenderSetClipRect(r, nullptr);
  KeepDrawn();
  return true;
}

}  // namespace frontend
