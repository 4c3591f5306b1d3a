#pragma once

#include <SDL.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "frontend/Manifest.h"
#include "frontend/Pixels.h"
#include "frontend/TeamColors.h"

namespace frontend {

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
  // A file layer over what is composed so far; a missing file is added to `missing`.
  void DrawLayer(SDL_Surface& dst, const Layer& layer, bool pixelArt,
                 std::vector<std::string>& missing);
  // The layer's file, or its crop, recoloured for its team; null when it cannot be read.
  Surface Source(const Layer& layer);

  std::string root_;
  const TeamColors& teams_;
  std::map<std::string, Surface> files_;  // decoded once per composer, a few megabytes of them
  size_t decoded_ = 0;                    // their bytes
};

}  // namespace frontend
