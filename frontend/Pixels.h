#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "frontend/Manifest.h"

namespace frontend {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A new transparent 32-bit ARGB surface.
Surface MakeSurface(int w, int h);
// Loaded and converted to 32-bit ARGB; null when the file cannot be read.
Surface LoadSurface(const std::string& path);
// Flips a 32-bit surface left to right in place.
void MirrorSurface(SDL_Surface& s);
// Nearest (pixel art) or bilinear scaling to exactly w x h.
Surface ScaleSurface(const SDL_Surface& src, int w, int h, bool nearest);

// Team colours: the key colours of the art and the ranges they are replaced with.
class TeamColors {
 public:
  // Reads the package's colour file; false when it is missing or has no key palette.
  [[nodiscard]] bool Load(const std::string& path);
  // Parses the text of such a file.
  [[nodiscard]] bool Parse(const std::string& text);
  // Replaces every key colour in place by the named team's shade of the same brightness.
  void Recolor(SDL_Surface& s, const std::string& team) const;
  bool Has(const std::string& team) const { return ranges_.contains(team); }

 private:
  struct Range {
    std::uint32_t mid, max, min;
  };
  std::vector<std::uint32_t> keys_;  // 0xRRGGBB
  std::map<std::string, Range> ranges_;
};

// Shade of `key` for a team range: darker keys go toward the range's minimum, lighter ones
// toward its maximum, the reference key itself becomes the range's average.
std::uint32_t RecolorKey(std::uint32_t key, std::uint32_t reference, std::uint32_t mid,
                         std::uint32_t max, std::uint32_t min);

// The recipe composed at w x h: what it gives in its own pixels (a tile's size) scales with it,
// so a picture made for a smaller window looks as the full-size one does, only smaller.
PictureSpec ResizedRecipe(const PictureSpec& recipe, int w, int h);

// Composes a manifest picture from its layers. Files are read from the art root; a layer whose
// file is missing is left out and its path added to `missing`.
class Composer {
 public:
  Composer(std::string root, const TeamColors& teams) : root_(std::move(root)), teams_(teams) {}
  Surface Compose(const PictureSpec& recipe, std::vector<std::string>& missing);
  // One sprite frame: the file recoloured for the team, tinted.
  Surface Frame(const std::string& file, const std::string& team, engine::Color tint,
                std::vector<std::string>& missing);
  const std::string& Root() const { return root_; }
  size_t DecodedBytes() const { return decoded_; }
  // Files that could not be read are tried again at their next use.
  void ForgetUnread();
  // Lets go of the files read that take more than a megabyte (a backdrop's photograph): the
  // pictures made from one in a frame share it; the small ones (sheets of frames, tiles) are
  // kept for the next pictures that use them.
  void ForgetBigFiles();

 private:
  Surface Load(const std::string& file);         // a copy to change
  SDL_Surface* Cached(const std::string& file);  // the file as read; null when it cannot be
  void DrawLayer(SDL_Surface& dst, const Layer& layer, bool pixelArt,
                 std::vector<std::string>& missing);

  std::string root_;
  const TeamColors& teams_;
  std::map<std::string, Surface> files_;  // decoded once per composer, a few megabytes of them
  size_t decoded_ = 0;                    // their bytes
};

// A drawn stand-in for a picture whose art is missing: a framed, tinted card with a cross.
Surface PlaceholderSurface(int w, int h, const std::string& id);

// Draws a shape layer into the rectangle (x, y, w, h) of dst.
void DrawShape(SDL_Surface& dst, const Layer& layer, int x, int y, int w, int h);

}  // namespace frontend
