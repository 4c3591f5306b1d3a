#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/Composer.h"
#include "frontend/Manifest.h"
#include "frontend/Pixels.h"
#include "frontend/TeamColors.h"

namespace frontend {

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A texture ready to draw and the size of its pixels.
struct Sprite {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  bool opaque = false;  // every pixel fully covered: drawn without blending
  bool tinted = false;  // the colour asked for is in the pixels: drawn without colour modulation
};

// Pictures, sprite frames and text as textures of one renderer. Art is composed on first use
// and kept; a picture drawn at the same pixel size frame after frame gets a copy scaled once to
// that size, so the renderer blits it without scaling.
class ArtCache {
 public:
  // Past this many bytes of pixels, what was drawn longest ago goes first: a long session comes
  // to every scene, and the cache would otherwise hold them all.
  static constexpr size_t kHeldBytes = 32 << 20;

  ArtCache(SDL_Renderer* renderer, const Manifest& manifest, std::string root);
  ~ArtCache();
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;

  // A picture a frame shows: drawn at `size` output pixels ({0, 0}: at its own size), turned
  // left to right or not.
  struct Shown {
    std::string id;
    SDL_Point size{0, 0};
    bool mirrored = false;
  };
  // Composes the pictures not made yet, several at once: `now` is waited for (a scene's first
  // frame shows it; a big painted picture is made at the size it is drawn at, turned as it is
  // drawn); `later` is made in the background once frames are drawn, a few at a time, and
  // taken as it finishes or when first drawn. Big pictures neither list names are let go.
  void PrefetchDrawn(const std::vector<Shown>& now, const std::vector<std::string>& later = {});
  // The same in two halves: the frame's text can be made while its pictures are composed.
  void StartPrefetch(const std::vector<Shown>& now, const std::vector<std::string>& later = {});
  void FinishPrefetch();
  void Prefetch(const std::vector<std::string>& now, const std::vector<std::string>& later = {});
  // Never null: a missing picture gives a drawn placeholder.
  // Mirrored: the picture flipped left to right, made once (drawn as a plain copy).
  Sprite Picture(const std::string& id, int w, int h, bool mirrored = false);
  // The picture multiplied by a colour. A colour asked on two frames in a row (a tile's own
  // colour, not a flash) gets copies tinted once, so each draw is a plain blended copy; until
  // then (and for a mirrored picture) the untinted picture comes back and the caller modulates.
  Sprite Picture(const std::string& id, int w, int h, bool mirrored, SDL_Color tint);
  // A frame file of a sprite set, or a picture id written "@id".
  Sprite Frame(const std::string& file, const std::string& team, engine::Color tint, bool pixelArt,
               int w, int h, bool mirrored = false);
  // The frame's own size in pixels.
  SDL_Point FrameSize(const std::string& file, const std::string& team, engine::Color tint,
                      bool pixelArt);
  // White text with a dark outline, to be tinted by colour modulation; size in pixels.
  Sprite Text(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);

  // Opaque pictures are kept in this format (0: as composed): the window's own, where it lays
  // its pixels out as ARGB8888 without the alpha, so the software renderer copies them to it byte
  // for byte instead of converting every pixel.
  void KeepOpaqueAs(Uint32 format) { opaqueFormat_ = format; }
  // With `aside`, a big copy at a new steady size is composed in the background and the
  // picture is drawn scaled until it is done; without (the default), the copy is made at once.
  void ComposeCopiesAside(bool aside) { aside_ = aside; }
  // Waits for the copies being made aside and takes them: a frame that must look steady now.
  void FinishCopies();
  // Whether the picture is made and covers every pixel; false for one not made yet.
  bool KnownOpaque(const std::string& id) const;
  // Ids and files that could not be had since the last call (each reported once).
  std::vector<std::string> TakeMissing();
  // A picture asked for since the files last came was made while its files were on their way
  // (the page brings them in parts): the frame would show it unfinished.
  bool WaitingForFiles() const { return waitingForFiles_; }
  // Once more of the files have come (or none are on their way any more), drops the pictures
  // made without them, to be made again, and says true.
  bool TakeArrivedFiles();
  // Called once per drawn frame: drops scaled copies that were not used for a while, and past
  // a budget of pixels what was drawn longest ago. `now`: the wall clock in seconds.
  void EndFrame(double now = static_cast<double>(SDL_GetTicks64()) / 1000);
  const std::string& Root() const { return composer_.Root(); }
  // Bytes of pixels held, by what they are for; a texture counts four bytes a pixel, wherever
  // the renderer keeps it.
  struct Held {
    size_t pictures = 0;  // textures at their own size
    size_t own = 0;       // pixels kept beside them
    size_t copies = 0;    // at drawn sizes, pulses' steps included
    size_t mirrored = 0, tinted = 0, frames = 0, texts = 0;
    size_t decoded = 0;  // files read, kept for the next picture that uses them
  };
  Held Footprint() const;
  bool HasFont() const { return !fontPath_.empty(); }
  size_t FontsOpen() const { return fonts_.size(); }  // sizes and weights

 private:
  struct Entry {
    // Composed art at its own size; let go once it is a texture where the recipe can make it
    // again (a big painted picture), as every copy of it is composed from the recipe anyway.
    Surface base;
    Texture texture;   // base as a texture
    int w = 0, h = 0;  // the own size
    bool pixelArt = false;
    bool opaque = false;
    std::uint64_t lastUse = 0;
    double ownSeen = 0, seen = 0;  // seconds: the texture at its own size last drawn, any copy
    const PictureSpec* recipe = nullptr;
    SDL_Color tint{255, 255, 255, 255};  // multiplies every copy made of the recipe
    struct Scaled {
      Texture texture;
      std::uint64_t lastUse;
      bool opaque;
      double seen = 0;  // seconds: last drawn
    };
    std::map<std::pair<int, int>, Scaled> scaled;
    std::map<std::pair<int, int>, std::future<Surface>> pending;  // copies being made aside
    std::pair<int, int> lastAsked{0, 0};
    int sizeChanges = 0;    // new sizes asked since churnSince
    bool animated = false;  // changed size all through the last window
    bool mirrored = false;  // flipped left to right, copies too
    bool awaiting = false;  // made while its files were on their way: made again once they come
    std::uint64_t churnSince = 0;
  };
  Entry& PictureEntry(const std::string& id);
  Entry& AddPicture(const std::string& id, Surface base, const std::vector<std::string>& missing);
  Entry& FrameEntry(const std::string& file, const std::string& team, engine::Color tint,
                    bool pixelArt);
  Entry& MirrorEntry(std::map<std::string, Entry, std::less<>>& entries, const std::string& key,
                     Entry& source);
  // The entry's texture, size and opacity from its own pixels, which it keeps only if needed.
  void SetPixels(Entry& e, Surface pixels);
  // A big painted picture is composed at the size it is drawn at, not first at its own: its
  // entry starts with neither pixels nor texture.
  bool DrawnSizeOnly(const PictureSpec* recipe) const;
  Entry& AddUnmade(std::map<std::string, Entry, std::less<>>& entries, const std::string& key,
                   const PictureSpec* recipe);
  void MakeOwn(Entry& e);  // its texture at its own size, now
  // A copy of the entry's pixels at its own size: its base, or made again from its recipe.
  Surface OwnPixels(const Entry& e);
  using Composed = std::pair<Surface, std::vector<std::string>>;  // picture, files missing
  std::future<Composed> ComposeAside(const std::string& id, std::launch how,
                                     SDL_Point size = {0, 0}, bool mirrored = false);
  // The big pictures that neither list names go at once: a scene left behind keeps none, and
  // the new scene's are not made beside them.
  void LeaveBehind(const std::vector<std::string>& now, const std::vector<std::string>& later);
  void TakeFinished();
  void KeepWithinBudget();
  void DropUndrawnBig();
  void StartWaiting();
  Sprite Sized(Entry& e, int w, int h);
  std::future<Surface> CopyAside(const Entry& e, int w, int h);
  Sprite AddCopy(Entry& e, std::pair<int, int> key, Surface s, bool animated, Sprite base);
  void TakeCopiesMade(Entry& e);
  void Missing(const std::string& what);
  // Files not read: named as missing, unless they are still on their way (then true).
  bool Unread(const std::vector<std::string>& files, const std::string& prefix);
  TTF_Font* Font(int pixelSize, bool bold);

  SDL_Renderer* renderer_;
  const Manifest& manifest_;
  TeamColors teams_;
  Composer composer_;
  std::map<std::string, Entry, std::less<>> pictures_;
  std::map<std::string, std::future<Composed>, std::less<>> composing_;  // made aside
  struct Prefetching {
    std::string key;
    std::future<Composed> made;
    Shown what;  // size {0, 0}: the picture at its own size
  };
  std::vector<Prefetching> prefetching_;  // a scene's first frame waits for these
  std::vector<std::string> waiting_;      // to be made aside, in this order
  std::map<std::string, Entry, std::less<>> frames_;
  std::map<std::string, Entry, std::less<>> tinted_;             // by id and colour
  std::map<std::string, std::uint64_t, std::less<>> tintAsked_;  // last frame asked, plus one
  struct TextEntry {
    Texture texture;
    int w, h;
    std::uint64_t lastUse;
  };
  std::map<std::tuple<std::string, int, bool, int, int>, TextEntry> texts_;
  struct FontEntry {
    TTF_Font* font;
    std::uint64_t lastUse;
  };
  std::map<std::pair<int, bool>, FontEntry> fonts_;  // by pixel size and weight
  std::string fontPath_, boldFontPath_;
  std::string fontBytes_;  // the font file, read once for every size
  std::set<std::string> reported_;
  std::vector<std::string> missing_;
  std::uint64_t frame_ = 0;
  double seconds_ = 0, sweptAt_ = 0;  // the wall clock at the last frame's end, and last sweep
  bool aside_ = false;
  bool madeBig_ = false;  // a big picture or copy was made this frame
  Uint32 opaqueFormat_ = 0;
  bool waitingForFiles_ = false;
  int partsSeen_ = 0;  // the page's parts of the files that had come when last looked
};

}  // namespace frontend
