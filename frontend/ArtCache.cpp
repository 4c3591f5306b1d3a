#include "frontend/ArtCache.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <thread>
#include <tuple>

#include "frontend/Browser.h"
#include "frontend/LineBreaks.h"
#include "frontend/Shapes.h"

namespace frontend {
namespace {

constexpr std::uint64_t kKeepScaledFrames = 90;
constexpr size_t kMaxScaledPerPicture = 4;
constexpr size_t kMaxTexts = 600;
constexpr int kBigPicturePixels = 256 * 1024;
// A big picture not drawn for this long goes (a page left for another, a scene left behind),
// and so does its texture at its own size while only copies of it are drawn; they are made
// again when needed.
constexpr double kKeepBigSeconds = 1.5;
constexpr double kSweepSeconds = 0.5;
// A painted picture this big keeps no pixels of its own beside its texture.
constexpr int kKeepBasePixels = 64 * 1024;
constexpr std::uint64_t kKeepBigFrames = 300;
constexpr std::uint64_t kKeepFontFrames = 60;
// More new sizes than this within the window: the picture is animated in size, and its copies
// are made at sizes rounded to kAnimatedStep pixels.
constexpr int kMaxSizeChanges = 6;
constexpr std::uint64_t kChurnWindowFrames = 120;
constexpr int kAnimatedStep = 4;
constexpr size_t kMaxAnimatedCopies = 64;
// Copies this big take a frame's time or more to compose.
constexpr int kAsidePixels = 256 * 256;
constexpr size_t kMaxCopiesAside = 2;  // per picture at once

// `opaqueFormat`, when not 0, is the 32-bit format an opaque picture is kept in: one whose pixels
// are laid out as ARGB8888's, so they are copied as they are.
Texture ToTexture(SDL_Renderer* r, SDL_Surface* s, bool pixelArt, Uint32 opaqueFormat = 0) {
  if (!s) return nullptr;
  Texture t;
  if (opaqueFormat != 0 && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
    t.reset(SDL_CreateTexture(r, opaqueFormat, SDL_TEXTUREACCESS_STATIC, s->w, s->h));
    if (t && SDL_UpdateTexture(t.get(), nullptr, s->pixels, s->pitch) != 0) t.reset();
  }
  if (!t) t.reset(SDL_CreateTextureFromSurface(r, s));
  if (t) {
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), pixelArt ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  return t;
}

// Breaks the text into lines no wider than `width` by the plain font's measure. The outlined
// copy drawn under it measures wider and, wrapped on its own, would break elsewhere and show a
// ghost of a word on a line the text does not have.
std::string BreakLines(TTF_Font* font, const std::string& text, int width) {
  const LineFits fits = [&](const std::string& candidate) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, candidate.c_str(), &w, &h) == 0 && w <= width;
  };
  std::string out, line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(" \n", start);
    AddWord(text.substr(start, end == std::string::npos ? end : end - start), fits, line, out);
    if (end == std::string::npos) break;
    if (text[end] == '\n') {
      out += line + "\n";
      line.clear();
    }
    start = end + 1;
  }
  return out + line;
}

bool IsOpaque(const SDL_Surface* s) {
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  for (int y = 0; y < s->h; ++y) {
    auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 255) return false;
  }
  return true;
}

bool IsWhite(SDL_Color c) {
  return c.r == 255 && c.g == 255 && c.b == 255;
}

// The very product the renderer's colour modulation makes, so a tinted copy looks the same.
void Tint(SDL_Surface* s, SDL_Color c) {
  if (!s || IsWhite(c) || s->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint32 p = row[x];
      Uint32 r = ((p >> 16) & 255) * c.r / 255, g = ((p >> 8) & 255) * c.g / 255,
             b = (p & 255) * c.b / 255;
      row[x] = (p & 0xFF000000u) | r << 16 | g << 8 | b;
    }
  }
}

// A picture's recipe composed again at w x h: sharper than its own size scaled. A big one lets
// go of the photographs it read at once: the map composes a stretch of it for each backdrop
// that scrolls into view, and held every photograph (5 MB each) until the frame's end.
Surface ComposedAt(Composer& composer, const PictureSpec& recipe, int w, int h,
                   std::vector<std::string>* missing = nullptr) {
  std::vector<std::string> ignored;
  Surface s = composer.Compose(ResizedRecipe(recipe, w, h), missing ? *missing : ignored);
  if (w * h >= kBigPicturePixels) composer.ForgetBigFiles();
  return s;
}

// A copy turned and coloured as the entry it is made for.
void TurnAndTint(Surface& s, bool mirrored, SDL_Color tint) {
  if (mirrored && s) MirrorSurface(*s);
  Tint(s.get(), tint);
}

}  // namespace

ArtCache::ArtCache(SDL_Renderer* renderer, const Manifest& manifest, std::string root)
    : renderer_(renderer), manifest_(manifest), composer_(std::move(root), teams_) {
  if (!manifest.TeamColorFile().empty() &&
      !teams_.Load(composer_.Root() + "/" + manifest.TeamColorFile()))
    Missing(manifest.TeamColorFile());
  std::error_code ec;
  for (const std::string& f : manifest.Fonts()) {
    std::string path = !f.empty() && f[0] == '/' ? f : composer_.Root() + "/" + f;
    if (std::filesystem::exists(path, ec)) {
      fontPath_ = path;
      break;
    }
  }
  if (fontPath_.empty()) Missing("font");
  if (!TTF_WasInit()) TTF_Init();
}

ArtCache::~ArtCache() {
  for (auto& [k, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
}

void ArtCache::Missing(const std::string& what) {
  if (reported_.insert(what).second) missing_.push_back(what);
}

bool ArtCache::Unread(const std::vector<std::string>& files, const std::string& prefix) {
  if (files.empty()) return false;
  if (FilesStillComing()) return true;
  for (auto& f : files)
    Missing(prefix.empty() ? f : prefix + f + ")");
  return false;
}

bool ArtCache::TakeArrivedFiles() {
  int arrived = FilePartsArrived();
  if (arrived == partsSeen_ && FilesStillComing()) return false;
  partsSeen_ = arrived;
  auto drop = [](auto& entries) {
    for (auto it = entries.begin(); it != entries.end();)
      it = it->second.awaiting ? entries.erase(it) : std::next(it);
  };
  drop(pictures_);
  drop(frames_);
  drop(tinted_);
  composer_.ForgetUnread();
  waitingForFiles_ = false;
  return true;
}

std::vector<std::string> ArtCache::TakeMissing() {
  std::vector<std::string> out;
  out.swap(missing_);
  return out;
}

ArtCache::Entry& ArtCache::PictureEntry(const std::string& id) {
  auto it = pictures_.find(id);
  if (it != pictures_.end()) return it->second;
  if (auto aside = composing_.find(id); aside != composing_.end()) {
    auto [surface, missing] = aside->second.get();
    composing_.erase(aside);
    return AddPicture(id, std::move(surface), missing);
  }
  std::vector<std::string> files;
  const PictureSpec* recipe = manifest_.Picture(id);
  if (DrawnSizeOnly(recipe)) return AddUnmade(pictures_, id, recipe);
  Surface base = recipe ? composer_.Compose(*recipe, files) : nullptr;
  return AddPicture(id, std::move(base), files);
}

bool ArtCache::DrawnSizeOnly(const PictureSpec* recipe) const {
  return recipe && !recipe->pixelArt && recipe->width * recipe->height >= kBigPicturePixels;
}

ArtCache::Entry& ArtCache::AddUnmade(std::map<std::string, Entry, std::less<>>& entries,
                                     const std::string& key, const PictureSpec* recipe) {
  Entry e;
  e.recipe = recipe;
  e.w = recipe->width;
  e.h = recipe->height;
  e.seen = seconds_;
  e.lastUse = frame_;
  return entries.emplace(key, std::move(e)).first->second;
}

void ArtCache::MakeOwn(Entry& e) {
  if (!e.texture && e.recipe) SetPixels(e, OwnPixels(e));
}

ArtCache::Entry& ArtCache::AddPicture(const std::string& id, Surface base,
                                      const std::vector<std::string>& missingFiles) {
  Entry e;
  e.recipe = manifest_.Picture(id);
  if (!e.recipe) Missing(id);
  e.awaiting = Unread(missingFiles, id + " (");
  if (e.recipe) e.pixelArt = e.recipe->pixelArt;
  if (!base) {
    base = PlaceholderSurface(96, 96, id);
    e.recipe = nullptr;
  }
  SetPixels(e, std::move(base));
  return pictures_.emplace(id, std::move(e)).first->second;
}

void ArtCache::SetPixels(Entry& e, Surface pixels) {
  e.seen = e.ownSeen = seconds_;
  e.lastUse = std::max(e.lastUse, frame_);  // made now: as good as drawn now
  e.w = pixels ? pixels->w : 0;
  e.h = pixels ? pixels->h : 0;
  e.opaque = IsOpaque(pixels.get());
  e.texture = ToTexture(renderer_, pixels.get(), e.pixelArt, e.opaque ? opaqueFormat_ : 0);
  if (e.texture && e.w * e.h >= kBigPicturePixels) madeBig_ = true;
  bool remade = e.recipe && !e.pixelArt && e.w * e.h >= kKeepBasePixels;
  e.base = remade && e.texture ? nullptr : std::move(pixels);
}

Surface ArtCache::OwnPixels(const Entry& e) {
  if (e.base) return Surface(SDL_ConvertSurfaceFormat(e.base.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!e.recipe) return nullptr;
  Surface s = ComposedAt(composer_, *e.recipe, e.w, e.h);
  TurnAndTint(s, e.mirrored, e.tint);
  return s;
}

// Composing is pixel work on surfaces of their own: pictures are made side by side, and only
// the textures are made on the renderer's thread. A browser page has one thread: there each
// picture is made when its result is taken.
#ifdef __EMSCRIPTEN__
constexpr std::launch kAside = std::launch::deferred;
#else
constexpr std::launch kAside = std::launch::async;
#endif

std::future<ArtCache::Composed> ArtCache::ComposeAside(const std::string& id, std::launch how,
                                                       SDL_Point size, bool mirrored) {
  const PictureSpec* recipe = manifest_.Picture(id);
  std::string root = composer_.Root();
  const TeamColors* teams = &teams_;
  return std::async(how, [recipe, root, teams, how, size, mirrored] {
    Composer own(root, *teams);
    std::vector<std::string> missing;
    Surface s = own.Compose(
        size.x > 0 && size.y > 0 ? ResizedRecipe(*recipe, size.x, size.y) : *recipe, missing);
    if (mirrored && s) MirrorSurface(*s);
    // The library's per-thread error text dies with a thread of our own.
    if (how == std::launch::async) SDL_TLSCleanup();
    return std::make_pair(std::move(s), missing);
  });
}

void ArtCache::Prefetch(const std::vector<std::string>& now,
                        const std::vector<std::string>& later) {
  std::vector<Shown> shown;
  for (const std::string& id : now)
    shown.push_back({id});
  PrefetchDrawn(shown, later);
}

void ArtCache::PrefetchDrawn(const std::vector<Shown>& now, const std::vector<std::string>& later) {
  StartPrefetch(now, later);
  FinishPrefetch();
}

void ArtCache::StartPrefetch(const std::vector<Shown>& now, const std::vector<std::string>& later) {
  FinishPrefetch();
  std::set<std::string> seen, named;
  std::vector<std::string> ids;
  for (const Shown& s : now)
    ids.push_back(s.id);
  LeaveBehind(ids, later);
  auto add = [&](const std::string& key, const Shown& want) {
    if (!seen.insert(key + "@" + std::to_string(want.size.x) + "x" + std::to_string(want.size.y))
             .second)
      return;
    auto aside = composing_.find(want.id);
    if (want.size.x == 0 && !want.mirrored && aside != composing_.end()) {
      prefetching_.push_back({key, std::move(aside->second), want});
      composing_.erase(aside);
    } else {
      prefetching_.push_back({key, ComposeAside(want.id, kAside, want.size, want.mirrored), want});
    }
  };
  for (Shown want : now) {
    const PictureSpec* recipe = manifest_.Picture(want.id);
    if (!recipe) continue;
    named.insert(want.id);
    SDL_Point size = want.size;
    bool otherSize = size.x > 0 && size.y > 0 && size.x <= 4096 && size.y <= 4096 &&
                     (size.x != recipe->width || size.y != recipe->height);
    auto made = pictures_.find(want.id);
    if (DrawnSizeOnly(recipe)) {
      // A big painted picture is made only at the size the frame draws it at, turned as drawn.
      if (!otherSize) want.size = {0, 0};
      std::string key = want.mirrored ? want.id + "|mirrored" : want.id;
      auto entry = pictures_.find(key);
      bool done = entry != pictures_.end() &&
                  (want.size.x == 0 ? entry->second.texture != nullptr
                                    : entry->second.scaled.contains({size.x, size.y}));
      if (!done) add(key, want);
      continue;
    }
    // A small one is made at its own size (turned from it when drawn so) and, painted, at the
    // size the frame draws it at too, so the first frame scales none.
    if (made == pictures_.end()) add(want.id, {want.id});
    bool copied = made != pictures_.end() && made->second.scaled.contains({size.x, size.y});
    if (otherSize && !recipe->pixelArt && !want.mirrored && !copied) add(want.id, {want.id, size});
  }
  waiting_.clear();  // a scene left behind keeps nothing waiting
  // A big painted picture not shown yet waits until it is drawn, to be made at that size.
  for (const std::string& id : later)
    if (const PictureSpec* recipe = manifest_.Picture(id);
        recipe && !DrawnSizeOnly(recipe) && !pictures_.contains(id) && named.insert(id).second)
      waiting_.push_back(id);
}

void ArtCache::FinishPrefetch() {
  // In the order started: a small picture's own comes before its copy.
  for (Prefetching& job : prefetching_) {
    auto [surface, missing] = job.made.get();
    const Shown& want = job.what;
    if (want.size.x == 0 && !want.mirrored) {
      if (!pictures_.contains(job.key)) AddPicture(job.key, std::move(surface), missing);
      continue;
    }
    const PictureSpec* recipe = manifest_.Picture(want.id);
    auto it = pictures_.find(job.key);
    if (it == pictures_.end() && !DrawnSizeOnly(recipe)) continue;
    Entry& e = it != pictures_.end() ? it->second : AddUnmade(pictures_, job.key, recipe);
    e.mirrored = want.mirrored;
    if (Unread(missing, want.id + " (")) e.awaiting = true;
    if (!surface || !e.recipe) continue;
    if (want.size.x == 0)
      SetPixels(e, std::move(surface));
    else
      AddCopy(e, {want.size.x, want.size.y}, std::move(surface), false, {});
  }
  prefetching_.clear();
}

void ArtCache::LeaveBehind(const std::vector<std::string>& now,
                           const std::vector<std::string>& later) {
  std::set<std::string_view> named(now.begin(), now.end());
  named.insert(later.begin(), later.end());
  auto drop = [&](auto& entries, char separator) {
    for (auto it = entries.begin(); it != entries.end();) {
      std::string_view id(it->first);
      id = id.substr(0, id.find(separator));
      bool big = it->second.w * it->second.h >= kBigPicturePixels;
      it = big && !named.contains(id) ? entries.erase(it) : std::next(it);
    }
  };
  drop(pictures_, '|');
  drop(tinted_, '#');
}

// Pictures made aside are taken once finished; new ones start while few are running, so that
// the frames being drawn keep most of the machine. A browser makes one per frame.
void ArtCache::TakeFinished() {
  for (auto it = composing_.begin(); it != composing_.end();) {
    std::future_status status = it->second.wait_for(std::chrono::seconds(0));
    if (status == std::future_status::timeout) {
      ++it;
      continue;
    }
    bool deferred = status == std::future_status::deferred;
    std::string id = it->first;
    auto [surface, missing] = it->second.get();
    it = composing_.erase(it);
    if (!pictures_.contains(id)) AddPicture(id, std::move(surface), missing).lastUse = frame_;
    if (deferred) break;
  }
}

void ArtCache::StartWaiting() {
  static const size_t running = std::max(1u, std::thread::hardware_concurrency() / 2);
  size_t next = 0;
  for (; next < waiting_.size() && composing_.size() < running; ++next) {
    const std::string& id = waiting_[next];
    if (!pictures_.contains(id) && !composing_.contains(id))
      composing_.emplace(id, ComposeAside(id, kAside));
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(next));
}

bool ArtCache::KnownOpaque(const std::string& id) const {
  auto it = pictures_.find(id);
  return it != pictures_.end() && it->second.recipe && it->second.opaque;
}

Sprite ArtCache::Sized(Entry& e, int w, int h) {
  e.lastUse = frame_;
  if (e.awaiting) waitingForFiles_ = true;
  e.seen = seconds_;
  bool own = w <= 0 || h <= 0 || w > 4096 || h > 4096 || (w == e.w && h == e.h);
  if (!e.texture && e.recipe && !own) {
    // Not made at its own size: a copy at the size asked (the first frame's, or one it keeps)
    // is composed now; a size that keeps changing (a panel opening) is drawn from the picture
    // at its own size, scaled, as any other.
    auto asked = std::make_pair(w, h);
    if (auto it = e.scaled.find(asked); it != e.scaled.end()) {
      it->second.lastUse = frame_;
      it->second.seen = seconds_;
      return {it->second.texture.get(), w, h, it->second.opaque};
    }
    if (e.scaled.empty() || e.lastAsked == asked) {
      e.lastAsked = asked;
      std::vector<std::string> files;
      Surface s = ComposedAt(composer_, *e.recipe, w, h, &files);
      if (Unread(files, "")) e.awaiting = true;  // made again once its files come
      TurnAndTint(s, e.mirrored, e.tint);
      Sprite made = AddCopy(e, asked, std::move(s), false, {});
      if (made.texture) return made;
    }
  }
  if (!e.texture) MakeOwn(e);
  Sprite base{e.texture.get(), e.w, e.h, e.opaque};
  if (!e.texture || own) {
    e.ownSeen = seconds_;
    return base;
  }
  // A size asked on two frames in a row gets a copy made at that size. A picture whose size
  // keeps changing (a pulse) gets copies at sizes rounded to a few pixels instead, made once
  // and drawn at their own size: the pulse steps by those pixels, and no frame scales it.
  auto asked = std::make_pair(w, h);
  bool stable = e.lastAsked == asked;
  e.lastAsked = asked;
  if (frame_ >= e.churnSince + kChurnWindowFrames) {
    // Animated while it keeps changing: judged again once per window.
    e.animated = e.sizeChanges > kMaxSizeChanges;
    e.churnSince = frame_;
    e.sizeChanges = 0;
  }
  if (!stable) ++e.sizeChanges;
  bool animated = e.animated || e.sizeChanges > kMaxSizeChanges;
  if (animated) {
    // A pulse keeps the picture's shape: its height follows the stepped width. A picture drawn
    // squashed by many objects at once (tiles on a turning tube, each by its own angle) steps
    // its height too, so it needs a few dozen copies, not one per pixel of height.
    auto step = [](int v) {
      return v < kAnimatedStep ? v : (v + kAnimatedStep / 2) / kAnimatedStep * kAnimatedStep;
    };
    float aspect = static_cast<float>(h) / static_cast<float>(w);
    bool ownShape =
        base.w > 0 && base.h > 0 &&
        std::fabs(aspect * static_cast<float>(base.w) / static_cast<float>(base.h) - 1) < 0.03f;
    w = std::max(kAnimatedStep, step(w));
    h = ownShape ? std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * aspect)))
                 : step(h);
  }
  auto key = std::make_pair(w, h);
  if (auto it = e.scaled.find(key); it != e.scaled.end()) {
    it->second.lastUse = frame_;
    it->second.seen = seconds_;
    return {it->second.texture.get(), w, h, it->second.opaque};
  }
  if (!animated && !stable) {
    e.ownSeen = seconds_;
    return base;
  }
  // Composed again at the size drawn: sharper than scaling the composed picture, and shapes
  // keep their edges. Pixel art is enlarged by whole pixels instead.
  bool composed = e.recipe && !e.pixelArt;
  if (composed && aside_ && w * h >= kAsidePixels) {
    // A big copy is made aside: until it is done the picture is drawn scaled, a little softer,
    // instead of the frame stopping for it. A big picture that grows (a panel opening) gets a
    // few copies made at a time and keeps few: the size it settles at is the one that counts.
    auto pending = e.pending.find(key);
    e.ownSeen = seconds_;
    if (pending == e.pending.end()) {
      TakeCopiesMade(e);  // of sizes it no longer keeps: none waits for ever
      if (e.pending.size() < kMaxCopiesAside) e.pending.emplace(key, CopyAside(e, w, h));
      return base;
    }
    if (pending->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return base;
    Surface made = pending->second.get();
    e.pending.erase(pending);
    return AddCopy(e, key, std::move(made), false, base);
  }
  Surface s =
      composed ? ComposedAt(composer_, *e.recipe, w, h) : ScaleSurface(*e.base, w, h, e.pixelArt);
  TurnAndTint(s, e.mirrored, e.tint);
  return AddCopy(e, key, std::move(s), animated, base);
}

std::future<Surface> ArtCache::CopyAside(const Entry& e, int w, int h) {
  const PictureSpec* recipe = e.recipe;
  std::string root = composer_.Root();
  const TeamColors* teams = &teams_;
  bool mirrored = e.mirrored;
  SDL_Color tint = e.tint;
  return std::async(std::launch::async, [recipe, root, teams, w, h, mirrored, tint] {
    Composer own(root, *teams);
    Surface s = ComposedAt(own, *recipe, w, h);
    TurnAndTint(s, mirrored, tint);
    SDL_TLSCleanup();
    return s;
  });
}

Sprite ArtCache::AddCopy(Entry& e, std::pair<int, int> key, Surface s, bool animated, Sprite base) {
  if (e.scaled.size() >= (animated ? kMaxAnimatedCopies : kMaxScaledPerPicture)) {
    auto oldest = std::min_element(e.scaled.begin(), e.scaled.end(), [](auto& a, auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    e.scaled.erase(oldest);
  }
  bool opaque = IsOpaque(s.get());
  Texture t = ToTexture(renderer_, s.get(), e.pixelArt, opaque ? opaqueFormat_ : 0);
  if (!t) return base;
  if (key.first * key.second >= kBigPicturePixels) madeBig_ = true;
  SDL_Texture* raw = t.get();
  if (!e.texture) e.opaque = opaque;  // the picture is known by its copies
  e.scaled.emplace(key, Entry::Scaled{std::move(t), frame_, opaque, seconds_});
  return {raw, key.first, key.second, opaque};
}

void ArtCache::TakeCopiesMade(Entry& e) {
  for (auto it = e.pending.begin(); it != e.pending.end();) {
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    AddCopy(e, it->first, it->second.get(), false, {});
    it = e.pending.erase(it);
  }
}

void ArtCache::FinishCopies() {
  auto finish = [&](auto& entries) {
    for (auto& [id, e] : entries) {
      for (auto& [key, job] : e.pending)
        AddCopy(e, key, job.get(), false, {});
      e.pending.clear();
    }
  };
  finish(pictures_);
  finish(frames_);
  finish(tinted_);
}

Sprite ArtCache::Picture(const std::string& id, int w, int h, bool mirrored) {
  Entry& e = PictureEntry(id);
  return Sized(mirrored ? MirrorEntry(pictures_, id, e) : e, w, h);
}

// The software renderer makes a surface the size of the target for every mirrored copy it
// draws, each frame; a mirrored picture made once is drawn as a plain copy.
ArtCache::Entry& ArtCache::MirrorEntry(std::map<std::string, Entry, std::less<>>& entries,
                                       const std::string& key, Entry& source) {
  std::string mirrorKey = key + "|mirrored";
  auto it = entries.find(mirrorKey);
  if (it != entries.end()) return it->second;
  if (!source.texture && DrawnSizeOnly(source.recipe)) {
    Entry& m = AddUnmade(entries, mirrorKey, source.recipe);
    m.mirrored = true;
    return m;
  }
  Entry m;
  m.recipe = source.recipe;
  m.pixelArt = source.pixelArt;
  Surface pixels = OwnPixels(source);
  if (pixels) MirrorSurface(*pixels);
  m.mirrored = true;
  m.awaiting = source.awaiting;
  SetPixels(m, std::move(pixels));
  return entries.emplace(mirrorKey, std::move(m)).first->second;
}

Sprite ArtCache::Picture(const std::string& id, int w, int h, bool mirrored, SDL_Color tint) {
  if (mirrored || IsWhite(tint)) return Picture(id, w, h, mirrored);
  std::string key = id + "#" + std::to_string(tint.r << 16 | tint.g << 8 | tint.b);
  auto it = tinted_.find(key);
  if (it == tinted_.end()) {
    std::uint64_t& asked = tintAsked_[key];
    bool steady = asked != 0 && asked == frame_;  // asked on the frame before
    if (asked != frame_ + 1) asked = frame_ + 1;
    Entry& plain = PictureEntry(id);
    if (!steady) return Sized(plain, w, h);
    if (!plain.texture && DrawnSizeOnly(plain.recipe)) {
      Entry& unmade = AddUnmade(tinted_, key, plain.recipe);
      unmade.tint = tint;
      Sprite s = Sized(unmade, w, h);
      s.tinted = true;
      return s;
    }
    Entry e;
    e.recipe = plain.recipe;
    e.pixelArt = plain.pixelArt;
    Surface pixels = OwnPixels(plain);
    if (!pixels) return Sized(plain, w, h);
    Tint(pixels.get(), tint);
    e.tint = e.recipe && !e.pixelArt ? tint : SDL_Color{255, 255, 255, 255};
    e.awaiting = plain.awaiting;
    SetPixels(e, std::move(pixels));
    it = tinted_.emplace(key, std::move(e)).first;
  }
  Sprite s = Sized(it->second, w, h);
  s.tinted = true;
  return s;
}

// A sprite frame's key: its file, team and colour. Asked for every sprite on every frame drawn,
// so the colour goes in as its bytes: four numbers written out as text were a twentieth of an
// idle board's frame.
namespace {
std::string FrameKey(const std::string& file, const std::string& team, engine::Color tint) {
  std::string key;
  key.reserve(file.size() + team.size() + 2 + sizeof tint);
  key.append(file).append(1, '|').append(team).append(1, '|');
  key.append(reinterpret_cast<const char*>(&tint), sizeof tint);
  return key;
}
}  // namespace

ArtCache::Entry& ArtCache::FrameEntry(const std::string& file, const std::string& team,
                                      engine::Color tint, bool pixelArt) {
  std::string key = FrameKey(file, team, tint);
  auto it = frames_.find(key);
  if (it != frames_.end()) return it->second;
  Entry e;
  std::vector<std::string> files;
  Surface pixels = composer_.Frame(file, team, tint, files);
  e.awaiting = Unread(files, "");
  if (!pixels) pixels = PlaceholderSurface(72, 72, file);
  e.pixelArt = pixelArt;
  SetPixels(e, std::move(pixels));
  return frames_.emplace(key, std::move(e)).first->second;
}

Sprite ArtCache::Frame(const std::string& file, const std::string& team, engine::Color tint,
                       bool pixelArt, int w, int h, bool mirrored) {
  if (!file.empty() && file[0] == '@') return Picture(file.substr(1), w, h, mirrored);
  Entry& e = FrameEntry(file, team, tint, pixelArt);
  if (!mirrored) return Sized(e, w, h);
  return Sized(MirrorEntry(frames_, FrameKey(file, team, tint), e), w, h);
}

SDL_Point ArtCache::FrameSize(const std::string& file, const std::string& team, engine::Color tint,
                              bool pixelArt) {
  Entry& e = !file.empty() && file[0] == '@' ? PictureEntry(file.substr(1))
                                             : FrameEntry(file, team, tint, pixelArt);
  return {std::max(1, e.w), std::max(1, e.h)};
}

// Every size reads the one copy of the font file kept here. A font opened from its file holds a
// file handle for as long as it lives: one per size drawn (labels grow and shrink with their
// panels and with the window) added up to hundreds, and a sound or picture opened then failed.
TTF_Font* ArtCache::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUse = frame_;
    return it->second.font;
  }
  if (fontBytes_.empty() && !fontPath_.empty()) {
    std::ifstream in(fontPath_, std::ios::binary);
    fontBytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  TTF_Font* f = nullptr;
  if (!fontBytes_.empty())
    f = TTF_OpenFontRW(SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size())),
                       1, pixelSize);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = {f, frame_};
  return f;
}

Sprite ArtCache::Text(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  if (text.empty() || pixelSize < 4) return {};
  pixelSize = std::min(pixelSize, 400);
  auto key = std::make_tuple(text, pixelSize, bold, wrapWidth, align);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUse = frame_;
    return {it->second.texture.get(), it->second.w, it->second.h};
  }
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return {};
  TTF_SetFontWrappedAlign(font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                             : TTF_WRAPPED_ALIGN_CENTER);
  // The outline keeps labels readable on any backdrop, as phone games do.
  int outline = std::max(1, pixelSize / (bold ? 12 : 16));
  SDL_Color white{255, 255, 255, 255}, dark{20, 14, 10, 255};
  // Both copies break where the plain text does; the room left only keeps them from breaking
  // again.
  std::string lines = wrapWidth > 0 ? BreakLines(font, text, wrapWidth) : text;
  auto render = [&](SDL_Color c) {
    return Surface(wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(
                                       font, lines.c_str(), c, static_cast<Uint32>(2 * wrapWidth))
                                 : TTF_RenderUTF8_Blended(font, text.c_str(), c));
  };
  Surface fill = render(white);
  TTF_SetFontOutline(font, outline);
  Surface edge = render(dark);
  TTF_SetFontOutline(font, 0);
  if (!fill || !edge) return {};
  Surface out = MakeSurface(edge->w, edge->h + outline);
  if (!out) return {};
  SDL_Rect under{0, outline, edge->w, edge->h};
  SDL_SetSurfaceBlendMode(edge.get(), SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(edge.get(), nullptr, out.get(), &under);  // a drop shadow below
  SDL_BlitSurface(edge.get(), nullptr, out.get(), nullptr);
  SDL_Rect at{outline, outline, fill->w, fill->h};
  SDL_SetSurfaceBlendMode(fill.get(), SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(fill.get(), nullptr, out.get(), &at);
  Texture t = ToTexture(renderer_, out.get(), false);
  if (!t) return {};
  if (texts_.size() >= kMaxTexts) {
    for (auto it = texts_.begin(); it != texts_.end();)
      it = it->second.lastUse + 2 < frame_ ? texts_.erase(it) : std::next(it);
  }
  Sprite s{t.get(), out->w, out->h};
  texts_.emplace(key, TextEntry{std::move(t), out->w, out->h, frame_});
  return s;
}

ArtCache::Held ArtCache::Footprint() const {
  Held held;
  auto px = [](int w, int h) { return 4 * static_cast<size_t>(w) * static_cast<size_t>(h); };
  auto add = [&](const auto& entries, size_t Held::*own) {
    for (const auto& [key, e] : entries) {
      held.*(e.mirrored ? &Held::mirrored : own) += e.texture ? px(e.w, e.h) : 0;
      if (e.base) held.own += static_cast<size_t>(e.base->pitch) * e.base->h;
      for (const auto& [size, copy] : e.scaled)
        held.copies += px(size.first, size.second);
    }
  };
  add(pictures_, &Held::pictures);
  add(frames_, &Held::frames);
  add(tinted_, &Held::tinted);
  for (const auto& [key, t] : texts_)
    held.texts += px(t.w, t.h);
  held.decoded = composer_.DecodedBytes();
  return held;
}

void ArtCache::EndFrame(double now) {
  ++frame_;
  seconds_ = now;
  composer_.ForgetBigFiles();
  if (madeBig_) DropUndrawnBig();
  madeBig_ = false;
  TakeFinished();
  StartWaiting();
  // Swept once a second of frames, and at least twice a second of time (a quiet screen draws
  // few frames).
  if (frame_ % 60 != 0 && seconds_ < sweptAt_ + kSweepSeconds) return;
  sweptAt_ = seconds_;
  // A big copy not drawn for a while goes as a big picture does (a panel over the whole screen
  // shown for a moment), whatever the size of the picture it is made of.
  auto sweep = [&](auto& entries) {
    for (auto& [id, e] : entries)
      for (auto it = e.scaled.begin(); it != e.scaled.end();) {
        bool big = it->first.first * it->first.second >= kBigPicturePixels;
        bool gone = it->second.lastUse + kKeepScaledFrames < frame_ ||
                    (big && it->second.seen + kKeepBigSeconds < seconds_);
        it = gone ? e.scaled.erase(it) : std::next(it);
      }
  };
  sweep(pictures_);
  sweep(frames_);
  sweep(tinted_);
  // Tinted pictures of objects gone, and colours asked once (a flash), are not kept.
  for (auto it = tinted_.begin(); it != tinted_.end();)
    it = it->second.lastUse + kKeepBigFrames < frame_ ? tinted_.erase(it) : std::next(it);
  for (auto it = tintAsked_.begin(); it != tintAsked_.end();)
    it = it->second + 2 < frame_ ? tintAsked_.erase(it) : std::next(it);
  // Labels of pages left behind, and the counts a label went through, are made again if asked;
  // so are the fonts of sizes no label is made at any more (each holds its own glyphs and
  // shaping tables).
  for (auto it = texts_.begin(); it != texts_.end();)
    it = it->second.lastUse + kKeepBigFrames < frame_ ? texts_.erase(it) : std::next(it);
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    if (it->second.lastUse + kKeepFontFrames >= frame_) {
      ++it;
      continue;
    }
    if (it->second.font) TTF_CloseFont(it->second.font);
    it = fonts_.erase(it);
  }
  // Backdrops of scenes and pages left behind are big; they are made again if they come back.
  auto dropBig = [&](auto& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
      Entry& e = it->second;
      bool big = e.w * e.h >= kBigPicturePixels;
      bool gone = e.lastUse + kKeepBigFrames < frame_ || e.seen + kKeepBigSeconds < seconds_;
      if (big && gone && e.pending.empty()) {
        it = entries.erase(it);
        continue;
      }
      // Drawn only from copies at other sizes: the texture at its own size waits for nothing.
      if (big && DrawnSizeOnly(e.recipe) && e.texture && !e.scaled.empty() &&
          e.ownSeen + kKeepBigSeconds < seconds_)
        e.texture.reset();
      ++it;
    }
  };
  dropBig(pictures_);
  dropBig(tinted_);
  KeepWithinBudget();
}

// A big picture made (a stretch of the map scrolling into view, a page's backdrop) takes the
// place of the big ones the last two frames did not draw, at once: on its way to the level the
// map made six stretches in a third of a second beside the home page's backdrops it hid, and
// held them all for a second and a half, 45 MB.
void ArtCache::DropUndrawnBig() {
  auto undrawn = [&](std::uint64_t lastUse) { return lastUse + 2 < frame_; };
  auto drop = [&](auto& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
      Entry& e = it->second;
      for (auto c = e.scaled.begin(); c != e.scaled.end();) {
        bool big = c->first.first * c->first.second >= kBigPicturePixels;
        c = big && undrawn(c->second.lastUse) ? e.scaled.erase(c) : std::next(c);
      }
      bool big = e.w * e.h >= kBigPicturePixels;
      it = big && undrawn(e.lastUse) && e.pending.empty() ? entries.erase(it) : std::next(it);
    }
  };
  drop(pictures_);
  drop(tinted_);
}

void ArtCache::KeepWithinBudget() {
  Held h = Footprint();
  size_t held = h.pictures + h.own + h.copies + h.mirrored + h.tinted + h.frames + h.texts;
  if (held <= kHeldBytes) return;
  auto px = [](int w, int h) { return 4 * static_cast<size_t>(w) * static_cast<size_t>(h); };
  auto drawnNow = [&](std::uint64_t lastUse) { return lastUse + 1 >= frame_; };
  // Labels and copies first, oldest first; then whole pictures, which cost more to make again.
  std::vector<std::tuple<std::uint64_t, size_t, std::function<void()>>> loose;
  for (auto it = texts_.begin(); it != texts_.end(); ++it)
    if (!drawnNow(it->second.lastUse))
      loose.emplace_back(it->second.lastUse, px(it->second.w, it->second.h),
                         [this, it] { texts_.erase(it); });
  auto copies = [&](auto& entries) {
    for (auto& entry : entries) {
      Entry* e = &entry.second;
      for (auto it = e->scaled.begin(); it != e->scaled.end(); ++it)
        if (!drawnNow(it->second.lastUse))
          loose.emplace_back(it->second.lastUse, px(it->first.first, it->first.second),
                             [e, it] { e->scaled.erase(it); });
    }
  };
  copies(pictures_);
  copies(frames_);
  copies(tinted_);
  auto shed = [&](auto& list) {
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    for (auto& [lastUse, bytes, drop] : list) {
      if (held <= kHeldBytes) return;
      drop();
      held -= std::min(held, bytes);
    }
  };
  shed(loose);
  if (held <= kHeldBytes) return;
  std::vector<std::tuple<std::uint64_t, size_t, std::function<void()>>> whole;
  auto entries = [&](auto& map) {
    for (auto it = map.begin(); it != map.end(); ++it) {
      const Entry& e = it->second;
      if (drawnNow(e.lastUse) || !e.pending.empty()) continue;
      size_t bytes = (e.texture ? px(e.w, e.h) : 0) +
                     (e.base ? static_cast<size_t>(e.base->pitch) * e.base->h : 0);
      for (const auto& [size, copy] : e.scaled)
        bytes += px(size.first, size.second);
      whole.emplace_back(e.lastUse, bytes, [&map, it] { map.erase(it); });
    }
  };
  entries(pictures_);
  entries(frames_);
  entries(tinted_);
  shed(whole);
}

}  // namespace frontend
